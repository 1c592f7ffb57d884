#pragma once
// Turns key input (keyinput.h) into the key strokes that type it on a
// given keyboard map, one stroke a key input. Pure: no display is needed,
// so every rule here is unit-tested.
//
// Rules: every character is typed as itself, Enter as Return, Tab as Tab.
// A character is taken from the active group when it has it (with the
// modifiers of its level), else from another group that is locked for the
// stroke. Characters the map lacks are bound to spare keycodes (those
// without symbols first, then keys that may be borrowed), up to two to
// a keycode (the second typed with Shift) when Shift can be held: a pool that
// lives for the whole text. Once every slot is taken, the one whose
// character comes back latest is rebound, at a step boundary, so that the
// keys using a slot are processed before it changes and rebindings are few.

#include "platform/shared/keyinput.h"
#include "platform/x11/keymapmodel.h"

#include <span>
#include <vector>

namespace Tavix::X11 {

inline constexpr int ActiveGroup = -1;

struct KeyStroke {
    int keycode = 0;
    unsigned modifiers = 0; // real modifiers held around the key
    int group = ActiveGroup; // group locked for the stroke, or the user's own
    std::size_t keyEnd = 0; // key inputs of the planned ones typed once it is

    friend bool operator==(const KeyStroke &, const KeyStroke &) = default;
};

struct SpareBinding {
    int keycode = 0;
    Keysym keysym = 0;
    int level = 0; // 1: the Shift level

    friend bool operator==(const SpareBinding &, const SpareBinding &) = default;
};

// Bindings are made before the step's strokes; a slot is never rebound
// within one step.
struct PlanStep {
    std::vector<SpareBinding> bindings;
    std::vector<KeyStroke> strokes;
};

struct KeyPlan {
    std::vector<PlanStep> steps;
    // Key inputs covered; short of them all only when a character needs a
    // spare keycode and the map has none.
    std::size_t plannedUpTo = 0;
};

// Where typing stands in a plan: the next step and the next of its strokes.
struct PlanPosition {
    std::size_t step = 0;
    std::size_t stroke = 0;
};

// Moves past the steps whose strokes are all sent.
void skipSentSteps(const KeyPlan &plan, PlanPosition &at);
// The plan's key input where the next step after `at` that rebinds spare
// keys begins (or its end): the focus is checked before the wait for the
// keys being rebound.
std::size_t nextRebinding(const KeyPlan &plan, PlanPosition at);

KeyPlan planKeys(std::span<const KeyInput> keys, const KeymapModel &keymap, int activeGroup);

// The symbol used to bind a character to a spare keycode: its Latin-1 or
// legacy keysym where one exists, else the Unicode keysym.
Keysym keysymForCharacter(char32_t character);

} // namespace Tavix::X11
