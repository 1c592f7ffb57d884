#include "platform/x11/chordplan.h"

namespace Tavix::X11 {

namespace {

// The core protocol's modifier bits.
constexpr unsigned ShiftBit = 1u << 0;
constexpr unsigned ControlBit = 1u << 2;
constexpr Keysym InsertKeysym = 0xff63;

std::optional<KeyPlan> planInsert(const KeymapModel &keymap, int activeGroup)
{
    for (const KeyDefinition &key : keymap.keys) {
        const int group = key.effectiveGroup(activeGroup);
        if (group < 0 || group >= int(key.groups.size()))
            continue;
        // Only a level known to need no modifiers counts; one whose modifiers are unset is
        // skipped. The stroke then holds nothing but what the chord adds.
        for (const KeyLevel &level : key.groups[std::size_t(group)])
            if (level.keysym == InsertKeysym && level.modifiers && *level.modifiers == 0) {
                KeyPlan plan;
                plan.steps.push_back({ {}, { KeyStroke { key.keycode, 0, ActiveGroup, 1 } } });
                plan.plannedUpTo = 1;
                return plan;
            }
    }
    return std::nullopt;
}

} // namespace

std::optional<KeyPlan> planChord(const PasteChord &chord, const KeymapModel &keymap, int activeGroup)
{
    std::optional<KeyPlan> plan;
    if (chord.key == PasteChord::Key::Insert)
        plan = planInsert(keymap, activeGroup);
    else
        plan = planKeys(keyInputsOf(u"v"), keymap, activeGroup);
    if (!plan || plan->plannedUpTo < 1)
        return std::nullopt;
    const unsigned held = (chord.control ? ControlBit : 0) | (chord.shift ? ShiftBit : 0);
    if (!keymap.canHold(held))
        return std::nullopt;
    for (PlanStep &step : plan->steps)
        for (KeyStroke &stroke : step.strokes)
            stroke.modifiers |= held;
    return plan;
}

} // namespace Tavix::X11
