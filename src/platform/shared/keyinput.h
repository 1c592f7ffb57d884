#pragma once
// What a text becomes as key input, the same on every desktop: CR, LF and a
// CR LF pair are each one Enter, Tab is the Tab key, a surrogate pair is one
// character, and every other character is typed as itself. A control
// character other than those (C0, DEL, C1), an unpaired surrogate or a
// noncharacter has no key that types it: a text holding one is refused
// whole, before anything is typed, rather than typed with a gap.

#include <QString>
#include <QStringView>
#include <cstddef>
#include <vector>

namespace Tavix {

struct KeyInput {
    enum class Kind { Character, Enter, Tab, Untypeable };
    Kind kind = Kind::Character;
    // The code point; for Enter the first of its characters, for
    // Untypeable the one that cannot be typed.
    char32_t character = 0;
    qsizetype end = 0; // where it ends in the text (UTF-16 units)
};

// The key input that starts at position (UTF-16 units) of a non-empty rest.
KeyInput keyInputAt(QStringView text, qsizetype position);

// Empty when every character of the text can be typed; otherwise why not,
// naming the first character that cannot and its position, counted from 1
// in the units that the program counts a text's characters in (UTF-16).
QString untypeableReason(QStringView text);

// A whole text as key input, in order: what a delivery types, decided here
// once for every desktop. A backend plans and sends these, by their index.
using KeyInputs = std::vector<KeyInput>;
KeyInputs keyInputsOf(QStringView text);

// Where in the text the first count key inputs end (UTF-16 units).
inline qsizetype textEndAfter(const KeyInputs &keys, std::size_t count)
{
    return count == 0 ? 0 : keys[count - 1].end;
}

} // namespace Tavix
