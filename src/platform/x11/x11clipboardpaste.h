#pragma once
// A delivery by paste on X11: keeps what the selection the chord reads holds,
// owns it with the text on a window of ours, presses the chord with XTest,
// follows the target's reading of the text, and hands the user's own
// contents to the keeper afterwards (or leaves the selection with no owner,
// if it had none).

#include "platform/shared/desktopbackend.h"
#include "platform/x11/clipboardkeeper.h"
#include "platform/x11/selectionserver.h"

#include <functional>
#include <memory>
#include <optional>

namespace Tavix::X11 {

class KeyboardGuard;

class KeySender;
struct KeymapModel;

// The formats a text is served in: UTF8_STRING, text/plain;charset=utf-8
// and text/plain as UTF-8, STRING and TEXT as Latin-1 where it is, and the
// hint that asks clipboard managers not to record it. Line breaks are LF.
std::vector<SelectionFormat> textFormats(X11Connection &connection, const QString &text);
// Those of the formats that carry the text itself.
std::set<Atom> textTargets(X11Connection &connection);

class X11ClipboardPaste final : public ClipboardPaste {
public:
    // target: the window the chord goes to, once activated.
    X11ClipboardPaste(std::unique_ptr<X11Connection> connection, std::shared_ptr<ClipboardKeeper> keeper,
        std::function<Window()> target, KeyboardGuard *guard = nullptr);
    ~X11ClipboardPaste() override;

    StepOutcome offer(const QString &text, const PasteChord &chord) override;
    StepOutcome pressChord(const PasteChord &chord) override;
    PasteReading waitForReading(std::chrono::milliseconds limit) override;
    StepOutcome restore() override;

private:
    // Hands every queued event to the server.
    void serveQueued();

    std::unique_ptr<X11Connection> connection;
    std::shared_ptr<ClipboardKeeper> keeper;
    std::function<Window()> target;
    KeyboardGuard *guard = nullptr; // puts back a key bound for the chord if we die
    Window window = 0;
    Atom selection = 0;
    SelectionContents saved;
    std::optional<SelectionServer> server;
    // Alive until the text is read: it puts locks, the group and any bound
    // key back, which must wait until the target has taken the chord.
    std::unique_ptr<KeymapModel> keymap;
    std::unique_ptr<KeySender> sender;
    bool restored = true; // nothing to put back before offer()
};

} // namespace Tavix::X11
