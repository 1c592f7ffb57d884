#include "platform/wayland/waylanddelivery.h"

#include "platform/shared/backlogpacer.h"
#include "platform/shared/wayland/datacontrolpaste.h"
#include "platform/wayland/typingplan.h"
#include "platform/wayland/virtualkeyboard.h"
#include "platform/wayland/wlrootsconnection.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <optional>
#include <wayland-client.h>

namespace Tavix::Wayland {

namespace {

// On a seat that had no keyboard, ours is the first: the focused window
// asks for its keyboard only once it hears of it, and keys sent before
// that are lost; when ours goes, the window drops its keyboard, and with it
// keys it has not handled yet.
constexpr std::chrono::milliseconds KeyboardAppearWait(500);
constexpr std::chrono::milliseconds ClientsBindKeyboard(100);

const StepOutcome ConnectionLost { StepError::ConnectionLost, QStringLiteral("connection to the compositor lost") };
const StepOutcome NoKeymap { StepError::Desktop, QStringLiteral("cannot hand the keymap over") };

class WaylandDesktopSession final : public DesktopSession {
public:
    WaylandDesktopSession(std::unique_ptr<WlrootsConnection> compositor_, const OwnProgram &own_, SelectionKeeper &keeper_)
        : compositor(std::move(compositor_))
        , own(own_)
        , keeper(keeper_)
    {
    }

    WindowList windows() override
    {
        WindowList list;
        for (const Toplevel *toplevel : compositor->toplevels->byUse())
            if (!own.owns(0, toplevel->appId))
                list.windows.push_back({ toplevel->id, toplevel->title, true, toplevel->appId });
        return list;
    }

    StepOutcome activate(WindowId window, std::chrono::milliseconds limit) override
    {
        Toplevel *target = find(window);
        if (!target)
            return { StepError::NoFocus, QStringLiteral("the window did not become active") };
        // Asking again for a window that is already active makes some
        // editors take the focus anew (foot redraws), which costs the keys
        // time.
        if (!target->activated)
            zwlr_foreign_toplevel_handle_v1_activate(target->handle, compositor->seat);
        if (compositor->waitFor(limit, [target] { return target->activated || target->closed; }) && target->activated)
            return {};
        return compositor->lost() ? ConnectionLost
                               : StepOutcome(StepError::NoFocus, QStringLiteral("the window did not become active"));
    }

    // The focus as the compositor has it once it has handled everything
    // sent so far (a keymap it has not taken yet would lose the first key).
    StepOutcome checkFocus(WindowId window) override
    {
        if (!compositor->roundtrip())
            return ConnectionLost;
        const Toplevel *target = find(window);
        if (!target || !target->activated || target->closed)
            return { StepError::NoFocus, QStringLiteral("the window lost the focus") };
        return {};
    }

    StepOutcome strokesFor(const KeyInputs &keys) override
    {
        plan = planTyping(keys);
        if (plan.planned < keys.size())
            return StepError::Untypeable;
        keyPacer.emplace(
            ClientBacklog::watch(ClientBacklog::compositorSocketPath(), wl_display_get_fd(compositor->display)));
        openKeyboard();
        partIndex = 0;
        partBegin = 0;
        return plan.parts.empty() || keyboard->useKeymap(plan.parts.front().keymap) ? StepOutcome() : NoKeymap;
    }

    KeyPacer &pacer() override { return *keyPacer; }

    // One stroke a key input, each part on its own keymap; the compositor
    // has handled each run before the next is sent, so it never falls
    // behind.
    StepOutcome send(KeyRange range) override
    {
        for (std::size_t key = range.begin; key < range.end; ++key) {
            while (key - partBegin >= plan.parts[partIndex].strokes.size()) {
                partBegin += plan.parts[partIndex].strokes.size();
                if (!keyboard->useKeymap(plan.parts[++partIndex].keymap))
                    return NoKeymap;
            }
            keyboard->tap(plan.parts[partIndex].strokes[key - partBegin].keycode);
        }
        return compositor->roundtrip() ? StepOutcome() : ConnectionLost;
    }

    StepOutcome endTyping() override
    {
        if (firstKeyboard)
            compositor->waitFor(ClientsBindKeyboard, [] { return false; });
        keyboard.reset();
        return compositor->roundtrip() ? StepOutcome() : ConnectionLost;
    }

    std::unique_ptr<ClipboardPaste> clipboardPaste() override
    {
        return DataControlPaste::open(keeper, [this](const PasteChord &chord) { return pressChord(chord); });
    }

private:
    // On the keyboard typing would use, which stays until the session ends:
    // the window may still be reading the paste when the chord is done.
    StepOutcome pressChord(const PasteChord &chord)
    {
        if (!keyboard)
            openKeyboard();
        if (!keyboard->pressChord(chord))
            return NoKeymap;
        return compositor->roundtrip() ? StepOutcome() : ConnectionLost;
    }

    void openKeyboard()
    {
        firstKeyboard = !compositor->seatHasKeyboard;
        keyboard.emplace(compositor->keyboards, compositor->seat);
        if (firstKeyboard) {
            compositor->waitFor(KeyboardAppearWait, [this] { return compositor->seatHasKeyboard; });
            compositor->waitFor(ClientsBindKeyboard, [] { return false; });
        }
    }

    Toplevel *find(WindowId window)
    {
        if (!found || found->id != window) {
            found = nullptr;
            for (Toplevel *toplevel : compositor->toplevels->byUse())
                if (toplevel->id == window)
                    found = toplevel;
        }
        return found;
    }

    std::unique_ptr<WlrootsConnection> compositor;
    const OwnProgram &own;
    Toplevel *found = nullptr; // the window last looked for; closed ones stay listed
    TypingPlan plan;
    std::size_t partIndex = 0; // the part whose keymap is in use
    std::size_t partBegin = 0; // the key input its first stroke types
    std::optional<BacklogPacer> keyPacer;
    bool firstKeyboard = false;
    std::optional<VirtualKeyboard> keyboard;
    SelectionKeeper &keeper;
};

} // namespace

OpenedSession WaylandBackend::open()
{
    std::unique_ptr<WlrootsConnection> compositor = WlrootsConnection::connect();
    if (!compositor)
        return { nullptr, QStringLiteral("cannot connect to the Wayland compositor") };
    if (!compositor->canDeliver())
        return { nullptr, QStringLiteral("the compositor offers no foreign toplevel or virtual keyboard") };
    return { std::make_unique<WaylandDesktopSession>(std::move(compositor), own, keeper), {} };
}

} // namespace Tavix::Wayland
