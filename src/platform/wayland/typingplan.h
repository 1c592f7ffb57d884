#pragma once
// Turns key input into keystrokes, one each, on keymaps made for it: every distinct
// character gets a key of its own whose only symbol is that character, so
// the user's layout, CapsLock and held modifiers cannot change what arrives.
// A text with more distinct characters than one keymap holds is typed in
// parts, each with its own keymap.

#include "platform/shared/keyinput.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace Tavix::Wayland {

// XKB keycodes are Wayland key codes plus 8; clients that pass keys on to X
// (XWayland) take no keycode above 255.
constexpr std::uint32_t FirstKeycode = 9;
constexpr std::uint32_t LastKeycode = 255;
// Return, Tab and Control come first in every keymap.
constexpr std::uint32_t ReturnKeycode = FirstKeycode;
constexpr std::uint32_t TabKeycode = FirstKeycode + 1;
constexpr std::uint32_t ControlKeycode = FirstKeycode + 2;
constexpr int CharacterKeysPerKeymap = int(LastKeycode - ControlKeycode);

struct KeyStroke {
    std::uint32_t keycode = 0; // XKB keycode
    qsizetype textEnd = 0; // where in the text the character ends
};

struct KeymapPart {
    QByteArray keymap; // XKB text format, ready to upload
    std::vector<KeyStroke> strokes;
};

struct TypingPlan {
    std::vector<KeymapPart> parts;
    // The text up to here can be typed; less than its size when a character
    // has no key symbol (a control character other than CR, LF and Tab).
    qsizetype plannedUpTo = 0;
};

// keysPerKeymap below CharacterKeysPerKeymap only for tests.
TypingPlan planTyping(const KeyInputs &inputs, int keysPerKeymap = CharacterKeysPerKeymap);

} // namespace Tavix::Wayland
