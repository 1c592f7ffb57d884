/*
 * Drives one virtual keyboard on a seat: a keymap is uploaded first, then XKB keycodes are sent
 * against it as presses and releases. Modifier state is sent separately from the keys, and each
 * upload resets it to none, so nothing held carries over to the next keymap. A paste chord uploads
 * its own keymap, so typing after it needs useKeymap again. Nothing here flushes the connection;
 * the caller's round trip makes sure the requests go out.
 */
#include "platform/wayland/virtualkeyboard.h"

#include "platform/wayland/keymapfile.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <unistd.h>
#include <wayland-client.h>

namespace Tavix::Wayland {

namespace {

// Wayland key codes are XKB keycodes less 8.
constexpr std::uint32_t EvdevOffset = 8;

// The chord's keys. A virtual keyboard's key presses do not move the
// compositor's modifier state: they are told apart, as the real modifier
// masks of the standard types (Shift first, then Lock, then Control).
constexpr std::uint32_t ChordControl = 9;
constexpr std::uint32_t ChordShift = 10;
constexpr std::uint32_t ChordV = 11;
constexpr std::uint32_t ChordInsert = 12;
constexpr std::uint32_t ShiftMask = 1u << 0;
constexpr std::uint32_t ControlMask = 1u << 2;

// The keycodes written here must match the Chord constants above. The v key has two levels, so
// Shift selects V, while Insert has one level and stays Insert under Shift.
const QByteArray ChordKeymap = "xkb_keymap {\n"
                               "  xkb_keycodes \"tavix\" {\n    minimum = 8;\n    maximum = 255;\n"
                               "    <K9> = 9;\n    <K10> = 10;\n    <K11> = 11;\n    <K12> = 12;\n  };\n"
                               "  xkb_types \"tavix\" { include \"complete\" };\n"
                               "  xkb_compatibility \"tavix\" { include \"complete\" };\n"
                               "  xkb_symbols \"tavix\" {\n"
                               "    key <K9> { [ Control_L ] };\n    key <K10> { [ Shift_L ] };\n"
                               "    key <K11> { [ v, V ] };\n    key <K12> { [ Insert ] };\n"
                               "    modifier_map Control { <K9> };\n    modifier_map Shift { <K10> };\n"
                               "  };\n};\n";

} // namespace

VirtualKeyboard::VirtualKeyboard(zwp_virtual_keyboard_manager_v1 *manager, wl_seat *seat)
    : keyboard(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat))
{
}

VirtualKeyboard::~VirtualKeyboard()
{
    // The protocol treats a modifiers request before the first keymap as an error, hence the flag.
    if (hasKeymap)
        zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    zwp_virtual_keyboard_v1_destroy(keyboard);
}

bool VirtualKeyboard::useKeymap(const QByteArray &keymap)
{
    const int fd = sealedKeymapFile(keymap);
    if (fd < 0)
        return false;
    // The size is one more than the text, for its terminating zero byte. libwayland duplicates the
    // descriptor when it queues the request, so ours can be closed straight away.
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(keymap.size() + 1));
    ::close(fd);
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    hasKeymap = true;
    return true;
}

void VirtualKeyboard::key(std::uint32_t keycode, std::uint32_t state)
{
    // The keycode must be at least 8, or the unsigned subtraction wraps. ChordV, 11, goes out as
    // 3.
    zwp_virtual_keyboard_v1_key(keyboard, now(), keycode - EvdevOffset, state);
}

void VirtualKeyboard::tap(std::uint32_t keycode)
{
    key(keycode, WL_KEYBOARD_KEY_STATE_PRESSED);
    key(keycode, WL_KEYBOARD_KEY_STATE_RELEASED);
}

void VirtualKeyboard::modifiers(std::uint32_t depressed)
{
    // Latched modifiers, locked modifiers and the layout group are sent as zero, so no lock such
    // as CapsLock applies to these keys.
    zwp_virtual_keyboard_v1_modifiers(keyboard, depressed, 0, 0, 0);
}

bool VirtualKeyboard::pressChord(const PasteChord &chord)
{
    if (!useKeymap(ChordKeymap))
        return false;
    std::uint32_t held = 0;
    if (chord.control) {
        key(ChordControl, WL_KEYBOARD_KEY_STATE_PRESSED);
        // Each request carries the whole set of held modifiers, not a change to it.
        // Control+Shift+V sends 4, then 5, taps the key, then sends 4 and finally 0.
        modifiers(held |= ControlMask);
    }
    if (chord.shift) {
        key(ChordShift, WL_KEYBOARD_KEY_STATE_PRESSED);
        modifiers(held |= ShiftMask);
    }
    tap(chord.key == PasteChord::Key::V ? ChordV : ChordInsert);
    if (chord.shift) {
        key(ChordShift, WL_KEYBOARD_KEY_STATE_RELEASED);
        modifiers(held &= ~ShiftMask);
    }
    if (chord.control) {
        key(ChordControl, WL_KEYBOARD_KEY_STATE_RELEASED);
        modifiers(held &= ~ControlMask);
    }
    return true;
}

std::uint32_t VirtualKeyboard::now() const
{
    // Milliseconds since this object was made. The 32-bit value wraps after about 49 days.
    return std::uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

} // namespace Tavix::Wayland
