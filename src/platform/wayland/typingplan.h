#pragma once
// Turns key inputs into key strokes, one each, on keymaps made for them:
// every distinct character gets a key of its own whose only symbol is that
// character, so the user's layout, CapsLock and held modifiers cannot change
// what arrives. Key inputs with more distinct characters than one keymap
// holds are typed in parts, each with its own keymap.

#include "platform/shared/keyinput.h"

#include <QByteArray>
#include <cstddef>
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

// The stroke that types one key input.
struct KeyStroke {
    std::uint32_t keycode = 0; // XKB keycode
};

struct KeymapPart {
    QByteArray keymap; // XKB text format, ready to upload
    std::vector<KeyStroke> strokes; // of the key inputs that follow the last part's
};

struct TypingPlan {
    std::vector<KeymapPart> parts;
    // The key inputs planned, from the first on: all of them, unless one
    // cannot be typed.
    std::size_t planned = 0;
};

// keysPerKeymap below CharacterKeysPerKeymap only for tests.
TypingPlan planTyping(const KeyInputs &inputs, int keysPerKeymap = CharacterKeysPerKeymap);

} // namespace Tavix::Wayland
