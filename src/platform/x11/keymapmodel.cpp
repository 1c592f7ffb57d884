/*
 * Answers questions about a keyboard map already in memory, with no call to the X server. The
 * functions keep no state and leave their arguments unchanged, so the results depend only on the
 * model passed in.
 */
#include "platform/x11/keymapmodel.h"

namespace Tavix::X11 {

int KeyDefinition::effectiveGroup(int activeGroup) const
{
    const int count = int(groups.size());
    // Also keeps the modulo below from dividing by zero; the 0 returned is then no valid index
    // into groups.
    if (count == 0)
        return 0;
    if (activeGroup >= 0 && activeGroup < count)
        return activeGroup;
    switch (overflow) {
    case GroupOverflow::Clamp: return activeGroup < 0 ? 0 : count - 1;
    case GroupOverflow::Redirect: return redirectGroup < count ? redirectGroup : 0;
    case GroupOverflow::Wrap: break;
    }
    // The second modulo brings negative groups into range: with 3 groups, 4 becomes 1 and -1
    // becomes 2.
    return ((activeGroup % count) + count) % count;
}

bool KeymapModel::canHold(unsigned modifiers) const
{
    for (int bit = 0; bit < int(modifierKeys.size()); ++bit)
        if ((modifiers & (1u << bit)) && modifierKeys[std::size_t(bit)] == 0)
            return false;
    return true;
}

bool carriesOnlyVendorSymbols(const KeyDefinition &key)
{
    // The server's own keys (VT switching, grabs) lie below this range.
    constexpr Keysym FirstVendor = 0x1008ff00, LastVendor = 0x1008ffff;
    bool any = false;
    for (const std::vector<KeyLevel> &levels : key.groups)
        for (const KeyLevel &level : levels) {
            // Empty levels are passed over, so a key with no symbols at all ends up false through
            // any.
            if (level.keysym && (level.keysym < FirstVendor || level.keysym > LastVendor))
                return false;
            any = any || level.keysym;
        }
    return any;
}

bool typesAlike(const KeymapModel &before, const KeymapModel &now, const std::set<int> &ownKeycodes)
{
    if (before.groupCount != now.groupCount || before.modifierKeys != now.modifierKeys)
        return false;
    // The remaining keys are compared in order, so both models must list them in the same sequence
    // to count as alike.
    const auto others = [&](const KeymapModel &model) {
        std::vector<KeyDefinition> keys;
        for (const KeyDefinition &key : model.keys)
            if (!ownKeycodes.count(key.keycode))
                keys.push_back(key);
        return keys;
    };
    return others(before) == others(now);
}

} // namespace Tavix::X11
