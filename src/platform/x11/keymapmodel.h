#pragma once
// A plain copy of the keyboard map as the X server holds it: for every key,
// the symbol of each group and shift level and the modifiers that select the
// level. Filled from the server by readKeymap() (x11keymapreader.h), or by
// hand in tests, so that planning keys needs no display.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace Tavix::X11 {

using Keysym = std::uint32_t;

// What XKB does with a group number the key has no symbols for.
enum class GroupOverflow { Wrap, Clamp, Redirect };

struct KeyLevel {
    Keysym keysym = 0;
    // The real modifiers to hold for this level; none when no modifier
    // combination reaches it.
    std::optional<unsigned> modifiers;

    friend bool operator==(const KeyLevel &, const KeyLevel &) = default;
};

struct KeyDefinition {
    int keycode = 0;
    std::vector<std::vector<KeyLevel>> groups; // groups[group][level]
    GroupOverflow overflow = GroupOverflow::Wrap;
    int redirectGroup = 0;

    // The group of this key that is used while the keyboard is in activeGroup.
    int effectiveGroup(int activeGroup) const;

    friend bool operator==(const KeyDefinition &, const KeyDefinition &) = default;
};

struct KeymapModel {
    int groupCount = 1; // groups of the keyboard as a whole
    std::vector<KeyDefinition> keys;
    // Keycodes with no symbols at all, free to carry characters the map lacks.
    std::vector<int> spareKeycodes;
    // Keys that carry vendor symbols only (XF86...) and that nothing has
    // grabbed: lent for the length of one delivery once the spare keycodes
    // are taken, then put back exactly as they were.
    std::vector<int> borrowableKeycodes;
    // Characters a spare keycode carries: 2 puts the second on the Shift
    // level (where Shift can be held).
    int spareLevels = 2;
    // For each modifier bit (Shift, Lock, Control, Mod1..Mod5) a key that
    // sets it when held, 0 when there is none we can press.
    std::array<int, 8> modifierKeys {};

    bool canHold(unsigned modifiers) const;
};

// Whether every symbol of the key is a vendor one (XF86Mail, XF86Launch1,
// ...; not the XF86Switch_VT and other server keys) and it has any.
bool carriesOnlyVendorSymbols(const KeyDefinition &key);

// Whether now types every character as before does, leaving out the given
// keycodes (the spare keys a delivery binds for itself).
bool typesAlike(const KeymapModel &before, const KeymapModel &now, const std::set<int> &ownKeycodes);

} // namespace Tavix::X11
