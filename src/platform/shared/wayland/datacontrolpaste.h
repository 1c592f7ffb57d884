#pragma once
// A delivery by paste on a Wayland compositor with data control: the
// user's selection is read and kept, the text offered in its place in the
// formats editors ask for, and the chord pressed by the backend's own
// keyboard. Afterwards a SelectionKeeper offers the user's contents again,
// or the selection is cleared when it held nothing.

#include "platform/shared/desktopbackend.h"
#include "platform/shared/wayland/datacontrol.h"
#include "platform/shared/wayland/offerwrites.h"

#include <functional>
#include <memory>

struct zwlr_data_control_source_v1;

namespace Tavix {

class SelectionKeeper;

// The text as an editor takes it from the clipboard: each line break one
// LF, where typing it would press Return.
QByteArray pastedText(const QString &text);

// The formats a text of ours is offered in, with the bytes each gets: the
// text's UTF-8 as text, and a word to clipboard managers not to record it.
std::vector<std::pair<QByteArray, QByteArray>> pasteFormats(const QByteArray &utf8);

class DataControlPaste final : public ClipboardPaste {
public:
    using ChordPress = std::function<StepOutcome(const PasteChord &)>;
    // Null when the compositor offers no data control.
    static std::unique_ptr<ClipboardPaste> open(SelectionKeeper &keeper, ChordPress press);
    ~DataControlPaste() override;

    StepOutcome offer(const QString &text, const PasteChord &chord) override;
    StepOutcome pressChord(const PasteChord &chord) override;
    PasteReading waitForReading(std::chrono::milliseconds limit) override;
    StepOutcome restore() override;

private:
    DataControlPaste(std::unique_ptr<DataControl> control, SelectionKeeper &keeper, ChordPress press);

    std::unique_ptr<DataControl> control;
    SelectionKeeper &keeper;
    ChordPress press;
    Selection selection = Selection::Clipboard;
    SelectionContents saved;
    std::vector<std::pair<QByteArray, QByteArray>> formats;
    zwlr_data_control_source_v1 *source = nullptr;
    OfferWrites writes;
    bool pressed = false; // readers from here on are the target
    bool taken = false; // another client set the selection since
    bool offered = false;
    bool restored = false;
    using Clock = std::chrono::steady_clock;
    int readingsSeen = 0; // counted readers that read the offer to its end
    int readersAsked = 0; // every reader, before the chord too
    Clock::time_point lastReadingEnded;
};

} // namespace Tavix
