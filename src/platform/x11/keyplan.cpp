#include "platform/x11/keyplan.h"

#include <QHash>
#include <QStringView>
#include <bit>
#include <xkbcommon/xkbcommon.h>

namespace Tavix::X11 {

namespace {

constexpr Keysym ReturnKeysym = 0xff0d;
constexpr Keysym TabKeysym = 0xff09;

// Symbols that can stand for a text character: not dead keys, not the keypad
// (its level follows NumLock), not function or modifier keys.
bool isTextKeysym(Keysym keysym) { return keysym != 0 && (keysym < 0xfe00 || keysym >= 0x1000000); }

struct Choice {
    int keycode = 0;
    unsigned modifiers = 0;
    int group = ActiveGroup;

    // Fewer moves first: no group switch, then fewest modifiers, then the
    // lowest keycode so that the choice does not depend on hash order.
    bool betterThan(const Choice &other) const
    {
        const auto rank
            = [](const Choice &c) { return std::tuple(c.group != ActiveGroup, std::popcount(c.modifiers), c.keycode); };
        return rank(*this) < rank(other);
    }
};

// Where each character (by code point) and each named key can be typed.
class KeyIndex {
public:
    KeyIndex(const KeymapModel &keymap, int activeGroup)
    {
        for (const KeyDefinition &key : keymap.keys) {
            const int usedGroup = key.effectiveGroup(activeGroup);
            for (int group = 0; group < int(key.groups.size()); ++group) {
                int lockGroup = ActiveGroup;
                if (group != usedGroup) {
                    // Reachable by locking that group, if the keyboard has it.
                    if (group >= keymap.groupCount || key.effectiveGroup(group) != group)
                        continue;
                    lockGroup = group;
                }
                const std::vector<KeyLevel> &levels = key.groups[std::size_t(group)];
                for (const KeyLevel &level : levels) {
                    if (!level.modifiers || !keymap.canHold(*level.modifiers))
                        continue;
                    const Choice choice { key.keycode, *level.modifiers, lockGroup };
                    if (level.keysym == ReturnKeysym || level.keysym == TabKeysym)
                        offer(named, level.keysym, choice);
                    else if (isTextKeysym(level.keysym))
                        if (const char32_t cp = xkb_keysym_to_utf32(level.keysym))
                            offer(characters, cp, choice);
                }
            }
        }
    }

    const Choice *forCharacter(char32_t cp) const { return find(characters, cp); }
    const Choice *forKeysym(Keysym keysym) const { return find(named, keysym); }

private:
    static void offer(QHash<quint32, Choice> &table, quint32 key, const Choice &choice)
    {
        auto it = table.find(key);
        if (it == table.end())
            table.insert(key, choice);
        else if (choice.betterThan(*it))
            *it = choice;
    }
    static const Choice *find(const QHash<quint32, Choice> &table, quint32 key)
    {
        auto it = table.constFind(key);
        return it == table.constEnd() ? nullptr : &*it;
    }

    QHash<quint32, Choice> characters;
    QHash<quint32, Choice> named;
};

// The spare keycodes and what each currently carries.
class SparePool {
public:
    explicit SparePool(const std::vector<int> &keycodes)
        : entries(keycodes.size())
    {
        for (std::size_t i = 0; i < keycodes.size(); ++i)
            entries[i].keycode = keycodes[i];
    }

    // The keycode carrying keysym for use in the plan's last step, adding a
    // binding (and a new step when every slot is in use there); 0 when there
    // are no spare keycodes at all.
    int keycodeFor(Keysym keysym, KeyPlan &plan)
    {
        if (entries.empty())
            return 0;
        const std::size_t stepIndex = plan.steps.size() - 1;
        Slot *chosen = nullptr;
        for (Slot &slot : entries)
            if (slot.keysym == keysym)
                chosen = &slot;
        if (!chosen) {
            chosen = leastRecentlyUsedOutside(stepIndex);
            if (!chosen) {
                plan.steps.emplace_back();
                return keycodeFor(keysym, plan);
            }
            chosen->keysym = keysym;
            plan.steps.back().bindings.push_back({ chosen->keycode, keysym });
        }
        chosen->lastStep = std::ptrdiff_t(plan.steps.size() - 1);
        chosen->lastUse = ++useCounter;
        return chosen->keycode;
    }

private:
    struct Slot {
        int keycode = 0;
        Keysym keysym = 0;
        std::ptrdiff_t lastStep = -1;
        quint64 lastUse = 0;
    };

    Slot *leastRecentlyUsedOutside(std::size_t stepIndex)
    {
        Slot *best = nullptr;
        for (Slot &slot : entries)
            if (slot.lastStep != std::ptrdiff_t(stepIndex) && (!best || slot.lastUse < best->lastUse))
                best = &slot;
        return best;
    }

    std::vector<Slot> entries;
    quint64 useCounter = 0;
};

} // namespace

Keysym keysymForCharacter(char32_t character) { return xkb_utf32_to_keysym(character); }

KeyPlan planKeys(const QString &text, const KeymapModel &keymap, int activeGroup)
{
    const KeyIndex index(keymap, activeGroup);
    SparePool pool(keymap.spareKeycodes);
    KeyPlan plan;
    plan.steps.emplace_back();

    qsizetype position = 0;
    while (position < text.size()) {
        const QStringView rest = QStringView(text).mid(position);
        char32_t cp = rest.front().unicode();
        qsizetype width = 1;
        if (rest.front().isHighSurrogate() && rest.size() > 1 && rest[1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(rest[0], rest[1]);
            width = 2;
        } else if (cp == '\r' && rest.size() > 1 && rest[1] == u'\n') {
            width = 2; // one Enter for the pair
        }
        const qsizetype end = position + width;

        Keysym keysym = 0;
        const Choice *choice = nullptr;
        if (cp == '\r' || cp == '\n') {
            keysym = ReturnKeysym;
            choice = index.forKeysym(keysym);
        } else if (cp == '\t') {
            keysym = TabKeysym;
            choice = index.forKeysym(keysym);
        } else if (cp < 0x20 || cp == 0x7f || QChar::isSurrogate(cp)) {
            position = end; // not a typeable character
            plan.plannedUpTo = end;
            continue;
        } else {
            keysym = keysymForCharacter(cp);
            choice = index.forCharacter(cp);
            if (!keysym && !choice) {
                position = end; // no symbol stands for it
                plan.plannedUpTo = end;
                continue;
            }
        }

        if (choice) {
            plan.steps.back().strokes.push_back({ choice->keycode, choice->modifiers, choice->group, end });
        } else {
            const int keycode = pool.keycodeFor(keysym, plan);
            if (keycode == 0)
                break;
            plan.steps.back().strokes.push_back({ keycode, 0, ActiveGroup, end });
        }
        position = end;
        plan.plannedUpTo = end;
    }
    return plan;
}

} // namespace Tavix::X11
