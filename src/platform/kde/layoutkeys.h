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
#include <memory>
#include <optional>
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
    ~LayoutKeys();
    LayoutKeys(LayoutKeys &&) noexcept;
    LayoutKeys &operator=(LayoutKeys &&) noexcept;

    std::uint32_t layoutCount() const;
    // Keys for the whole text, starting on layout current: a character
    // stays on the layout of the key before it where that has it, then on
    // current, then on the first other layout that has it.
    LayoutPlan plan(const KeyInputs &inputs, std::uint32_t current) const;

    // The keys held for Shift and the third level; 0 where the keymap has
    // none.
    std::uint32_t shiftKeycode() const;
    std::uint32_t level3Keycode() const;

private:
    struct Tables;
    explicit LayoutKeys(std::unique_ptr<Tables> tables);
    std::unique_ptr<Tables> tables;
};

// The reason a text is refused, naming the characters.
QString missingCharactersText(const std::vector<char32_t> &missing);

} // namespace Tavix::Kde
