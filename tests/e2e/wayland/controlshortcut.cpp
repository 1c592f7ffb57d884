/*
 * Compiles a US keymap, hands it to a virtual keyboard created on the session's seat, and plays
 * Control plus one letter on it. Compiling the keymap, looking up the keys and making the keymap
 * file all come before the keyboard exists, so a failure there sends nothing. From then on the
 * order matters: keymap, wait, key and modifier requests, wait, destroy.
 */
#include "controlshortcut.h"

#include "platform/wayland/keymapfile.h"
#include "platform/wayland/wlrootsconnection.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace Tavix::Wayland {

namespace {

// XKB keycodes are evdev codes plus 8, and the key request takes evdev codes: Control_L, 37 here,
// goes out as 29.
constexpr std::uint32_t EvdevOffset = 8;
// GTK 3 (mousepad) ignores a Control stated only in the modifiers request;
// it takes the shortcut once a key bound to Control_L is down, as on a real
// keyboard. Its usual place in the US layout:
constexpr std::uint32_t ControlLeftKeycode = 37;
constexpr std::chrono::milliseconds KeyboardAppearWait(500);
// Used with a condition that is never true, so it is a full pause, once before the keys and once
// after them.
constexpr std::chrono::milliseconds ClientsBindKeyboard(200);

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;
using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;

// Searches only the first layout and its unshifted level: 's' is found, 'S' is not. 0 means no
// key, which the caller checks.
std::uint32_t keycodeOf(xkb_keymap *keymap, xkb_keysym_t wanted)
{
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t *symbols = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &symbols) > 0 && symbols[0] == wanted)
            return code;
    }
    return 0;
}

} // namespace

bool pressControlShortcut(WlrootsConnection &session, char letter)
{
    const Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
    if (!context)
        return false;
    const xkb_rule_names names { "evdev", "pc105", "us", "", "" };
    const Keymap keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
    if (!keymap)
        return false;
    const std::uint32_t letterKeycode = keycodeOf(keymap.get(), xkb_utf32_to_keysym(std::uint32_t(letter)));
    const xkb_mod_index_t control = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_CTRL);
    if (!letterKeycode || control == XKB_MOD_INVALID)
        return false;
    char *text = xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
    const QByteArray keymapText(text);
    std::free(text);
    const int fd = sealedKeymapFile(keymapText);
    if (fd < 0)
        return false;

    // Read before the keyboard is created, since creating it may itself give the seat its
    // keyboard.
    const bool firstKeyboard = !session.seatHasKeyboard;
    zwp_virtual_keyboard_v1 *keyboard
        = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(session.keyboards, session.seat);
    // The size counts the terminating NUL. libwayland duplicates the descriptor when it queues the
    // request, so ours can be closed at once.
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(keymapText.size() + 1));
    ::close(fd);
    if (firstKeyboard)
        session.waitFor(KeyboardAppearWait, [&session] { return session.seatHasKeyboard; });
    session.waitFor(ClientsBindKeyboard, [] { return false; });

    // wlroots passes a virtual keyboard's modifiers on only as stated.
    const std::uint32_t controlMask = 1u << control;
    std::uint32_t time = 1;
    zwp_virtual_keyboard_v1_key(keyboard, time++, ControlLeftKeycode - EvdevOffset, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_modifiers(keyboard, controlMask, 0, 0, 0);
    zwp_virtual_keyboard_v1_key(keyboard, time++, letterKeycode - EvdevOffset, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard, time++, letterKeycode - EvdevOffset, WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_key(keyboard, time++, ControlLeftKeycode - EvdevOffset, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Clears the mask stated above; releasing the key alone would leave Control set.
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    // The window drops keys it has not handled when the keyboard goes.
    session.waitFor(ClientsBindKeyboard, [] { return false; });
    zwp_virtual_keyboard_v1_destroy(keyboard);
    return session.roundtrip();
}

} // namespace Tavix::Wayland
