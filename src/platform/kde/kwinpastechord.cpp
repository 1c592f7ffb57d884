#include "platform/kde/keyboardlayouts.h"
#include "platform/kde/kwintypist.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

namespace Tavix::Kde {

// The paste chord's keys on a US layout; the modifiers and Insert sit
// there on every layout, v only on most.
constexpr std::uint32_t ControlCode = KEY_LEFTCTRL, ShiftCode = KEY_LEFTSHIFT, VCode = KEY_V, InsertCode = KEY_INSERT;

// Through fake input, which KWin reads like a keyboard of the seat: its
// modifiers count. Before KWin 6.5 v is found on the layout in use.
StepOutcome KWinTypist::pressChord(const PasteChord &chord)
{
    const bool bySymbol = input->version() >= FakeInput::KeysymVersion;
    std::uint32_t code = chord.key == PasteChord::Key::V ? VCode : InsertCode;
    if (!bySymbol && chord.key == PasteChord::Key::V && input->roundtrip() && readKeys()) {
        const std::uint32_t layout = currentLayout();
        const LayoutPlan plan = layoutKeys->plan(keyInputsOf(u"v"), layout);
        if (plan.missing.empty() && plan.chords.size() == 1 && plan.chords[0].layout == layout
            && !plan.chords[0].level3)
            code = plan.chords[0].keycode;
    }
    const auto key = [&](std::uint32_t keyCode, xkb_keysym_t keysym, bool pressed) {
        if (bySymbol)
            input->keysym(keysym, pressed);
        else
            input->key(keyCode, pressed);
    };
    const xkb_keysym_t symbol = chord.key == PasteChord::Key::V ? XKB_KEY_v : XKB_KEY_Insert;
    if (chord.control)
        key(ControlCode, XKB_KEY_Control_L, true);
    if (chord.shift)
        key(ShiftCode, XKB_KEY_Shift_L, true);
    key(code, symbol, true);
    key(code, symbol, false);
    if (chord.shift)
        key(ShiftCode, XKB_KEY_Shift_L, false);
    if (chord.control)
        key(ControlCode, XKB_KEY_Control_L, false);
    return input->roundtrip() ? StepOutcome() : ConnectionLost;
}

} // namespace Tavix::Kde
