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
#include <thread>

namespace Tavix::X11 {

class KeyboardGuard;

class KeySender;
struct KeymapModel;
class X11ConnectionPool;

// The formats a text is served in: UTF8_STRING, text/plain;charset=utf-8
// and text/plain as UTF-8, STRING and TEXT as Latin-1 where it is, and the
// hint that asks clipboard managers not to record it. Line breaks are LF.
std::vector<SelectionFormat> textFormats(X11Connection &connection, const QString &text);
// Those of the formats that carry the text itself.
std::set<Atom> textTargets(X11Connection &connection);

class X11ClipboardPaste final : public ClipboardPaste {
public:
    // target: the window the chord goes to, once activated.
    // The connection goes back to pool at the end, if one is given.
    X11ClipboardPaste(std::unique_ptr<X11Connection> connection, std::shared_ptr<ClipboardKeeper> keeper,
        std::function<Window()> target, KeyboardGuard *guard = nullptr,
        std::shared_ptr<X11ConnectionPool> pool = nullptr);
    ~X11ClipboardPaste() override;

    void prepare(const PasteChord &chord) override;
    StepOutcome offer(const QString &text, const PasteChord &chord) override;
    StepOutcome pressChord(const PasteChord &chord) override;
    PasteReading waitForReading(std::chrono::milliseconds limit) override;
    StepOutcome restore() override;

private:
    // Hands every queued event to the server.
    void serveQueued();
    // Reads what the selection holds, told of every change of its owner
    // from then on.
    void keepSelection();
    // Takes the notices of a change of owner off the queue; true when there
    // was one since keepSelection() began.
    bool ownerChanged();

    std::shared_ptr<X11ConnectionPool> pool;
    std::unique_ptr<X11Connection> connection;
    std::shared_ptr<ClipboardKeeper> keeper;
    std::function<Window()> target;
    KeyboardGuard *guard = nullptr; // puts back a key bound for the chord if we die
    Window window = 0;
    Atom selection = 0;
    SelectionContents saved;
    // Reads the selection while the window is activated; owns the
    // connection until joined.
    std::thread keeping;
    bool watchingOwner = false;
    std::optional<SelectionServer> server;
    // Alive until the text is read: it puts locks, the group and any bound
    // key back, which must wait until the target has taken the chord.
    std::unique_ptr<KeymapModel> keymap;
    std::unique_ptr<KeySender> sender;
    bool restored = true; // nothing to put back before offer()
};

} // namespace Tavix::X11
