#include "platform/x11/keyplan.h"

#include "platform/shared/keyinput.h"

#include <QHash>
#include <QStringView>
#include <algorithm>
#include <bit>
#include <functional>
#include <optional>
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

constexpr unsigned ShiftModifier = 0x01;

struct SpareKey {
    int keycode = 0;
    unsigned modifiers = 0;
};

// The spare keycode slots and what each currently carries.
class SparePool {
public:
    // nextUse(keysym, at): the key input that next needs keysym at or
    // after at, or the count of key inputs when none does again.
    SparePool(const KeymapModel &keymap, std::function<std::size_t(Keysym, std::size_t)> nextUse_)
        : nextUse(std::move(nextUse_))
    {
        // Keycodes without symbols first: borrowed keys must be put back.
        const int levels = keymap.canHold(ShiftModifier) ? std::clamp(keymap.spareLevels, 1, 2) : 1;
        for (int level = 0; level < levels; ++level)
            for (const std::vector<int> *keycodes : { &keymap.spareKeycodes, &keymap.borrowableKeycodes })
                for (int keycode : *keycodes)
                    entries.push_back({ keycode, level });
    }

    // The slot carrying keysym for use in the plan's last step, adding a
    // binding (and a new step when every slot is in use there); a keycode of
    // 0 when there are no spare keycodes at all.
    SpareKey keyFor(Keysym keysym, std::size_t position, KeyPlan &plan)
    {
        if (entries.empty())
            return {};
        const std::ptrdiff_t stepIndex = std::ptrdiff_t(plan.steps.size() - 1);
        Slot *chosen = nullptr;
        for (Slot &slot : entries)
            if (slot.keysym == keysym)
                chosen = &slot;
        if (!chosen) {
            chosen = latestNeededOutside(stepIndex, position);
            if (!chosen) {
                plan.steps.emplace_back();
                return keyFor(keysym, position, plan);
            }
            chosen->keysym = keysym;
            plan.steps.back().bindings.push_back({ chosen->keycode, keysym, chosen->level });
        }
        chosen->lastStep = std::ptrdiff_t(plan.steps.size() - 1);
        return { chosen->keycode, chosen->level ? ShiftModifier : 0u };
    }

private:
    struct Slot {
        int keycode = 0;
        int level = 0;
        Keysym keysym = 0;
        std::ptrdiff_t lastStep = -1;
    };

    // A free slot first, else the one whose character the text needs again
    // latest, among the slots the current step does not use.
    Slot *latestNeededOutside(std::ptrdiff_t stepIndex, std::size_t position)
    {
        Slot *best = nullptr;
        std::optional<std::size_t> bestUse;
        for (Slot &slot : entries) {
            if (slot.lastStep == stepIndex)
                continue;
            if (slot.keysym == 0)
                return &slot;
            const std::size_t use = nextUse(slot.keysym, position);
            if (!bestUse || use > *bestUse) {
                best = &slot;
                bestUse = use;
            }
        }
        return best;
    }

    std::function<std::size_t(Keysym, std::size_t)> nextUse;
    std::vector<Slot> entries;
};

} // namespace

Keysym keysymForCharacter(char32_t character) { return xkb_utf32_to_keysym(character); }

void skipSentSteps(const KeyPlan &plan, PlanPosition &at)
{
    while (at.step < plan.steps.size() && at.stroke >= plan.steps[at.step].strokes.size()) {
        ++at.step;
        at.stroke = 0;
    }
}

std::size_t nextRebinding(const KeyPlan &plan, PlanPosition at)
{
    skipSentSteps(plan, at);
    for (std::size_t step = at.step + 1; step < plan.steps.size(); ++step)
        if (!plan.steps[step].bindings.empty() && !plan.steps[step].strokes.empty())
            return plan.steps[step].strokes.front().keyEnd - 1;
    return plan.plannedUpTo;
}

KeyPlan planKeys(std::span<const KeyInput> keys, const KeymapModel &keymap, int activeGroup)
{
    const KeyIndex index(keymap, activeGroup);
    // Where each character the map lacks occurs, for choosing which spare
    // slot to give up.
    QHash<Keysym, std::vector<std::size_t>> occurrences;
    for (std::size_t at = 0; at < keys.size(); ++at)
        if (keys[at].kind == KeyInput::Kind::Character && !index.forCharacter(keys[at].character))
            if (const Keysym keysym = keysymForCharacter(keys[at].character))
                occurrences[keysym].push_back(at);
    const auto nextUse = [&](Keysym keysym, std::size_t at) {
        const auto found = occurrences.constFind(keysym);
        if (found == occurrences.constEnd())
            return keys.size();
        const auto next = std::lower_bound(found->begin(), found->end(), at);
        return next == found->end() ? keys.size() : *next;
    };
    SparePool pool(keymap, nextUse);
    KeyPlan plan;
    plan.steps.emplace_back();

    for (std::size_t at = 0; at < keys.size(); ++at) {
        Keysym keysym = 0;
        const Choice *choice = nullptr;
        switch (keys[at].kind) {
        case KeyInput::Kind::Enter: keysym = ReturnKeysym; choice = index.forKeysym(keysym); break;
        case KeyInput::Kind::Tab: keysym = TabKeysym; choice = index.forKeysym(keysym); break;
        case KeyInput::Kind::Character:
            keysym = keysymForCharacter(keys[at].character);
            choice = index.forCharacter(keys[at].character);
            break;
        case KeyInput::Kind::Untypeable: break;
        }
        if (!keysym && !choice)
            break; // no symbol stands for it
        if (choice) {
            plan.steps.back().strokes.push_back({ choice->keycode, choice->modifiers, choice->group, at + 1 });
        } else {
            const SpareKey key = pool.keyFor(keysym, at, plan);
            if (key.keycode == 0)
                break;
            plan.steps.back().strokes.push_back({ key.keycode, key.modifiers, ActiveGroup, at + 1 });
        }
        plan.plannedUpTo = at + 1;
    }
    return plan;
}

} // namespace Tavix::X11
