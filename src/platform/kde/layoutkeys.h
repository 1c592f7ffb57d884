#pragma once
// Which keys type a text on the user's own keymap, as KWin reads the key
// codes its fake input takes (before KWin 6.5): each character on a key of
// the layout in use where that layout has it, otherwise on a key of another
// of the user's configured layouts, with Shift or the third level held as
// the key needs, CapsLock and NumLock taken as they are. A character that
// no configured layout has cannot be typed this way at all.

#include "platform/shared/keyinput.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Tavix::Kde {

struct LockKeys {
    bool capsLock = false;
    bool numLock = false;
    bool operator==(const LockKeys &) const = default;
};

// One key press: a key of one layout, with the modifiers it needs held.
struct KeyChord {
    std::uint32_t layout = 0; // the layout's index, as KWin numbers them
    std::uint32_t keycode = 0; // Linux input code, as fake input takes it
    bool shift = false;
    bool level3 = false;
    qsizetype textEnd = 0; // where in the text its key input ends
    bool operator==(const KeyChord &) const = default;
};

struct LayoutPlan {
    std::vector<KeyChord> chords;
    // The characters no configured layout types, each once, in the order
    // they first come in the text; empty when every one can be typed.
    std::vector<char32_t> missing;
};

class LayoutKeys {
public:
    // Nothing when the keymap (XKB text format) does not compile.
    static std::optional<LayoutKeys> fromKeymap(const QByteArray &keymap, LockKeys locks);

    std::uint32_t layoutCount() const { return std::uint32_t(layouts.size()); }
    // Keys for the whole text, starting on layout current: a character
    // stays on the layout of the key before it where that has it, then on
    // current, then on the first other layout that has it.
    LayoutPlan plan(const KeyInputs &inputs, std::uint32_t current) const;

    // The keys held for Shift and the third level; 0 where the keymap has
    // none.
    std::uint32_t shiftKeycode() const { return shift; }
    std::uint32_t level3Keycode() const { return level3; }

private:
    struct Key {
        std::uint32_t keycode = 0;
        bool shift = false;
        bool level3 = false;
    };
    // One layout's keys: those of its characters, and its Return and Tab keys.
    struct Layout {
        std::unordered_map<char32_t, Key> characters;
        std::optional<Key> enter;
        std::optional<Key> tab;
        const Key *keyFor(const KeyInput &input) const;
    };

    LayoutKeys() = default;

    std::vector<Layout> layouts;
    std::uint32_t shift = 0;
    std::uint32_t level3 = 0;
};

// The reason a text is refused, naming the characters.
QString missingCharactersText(const std::vector<char32_t> &missing);

} // namespace Tavix::Kde
