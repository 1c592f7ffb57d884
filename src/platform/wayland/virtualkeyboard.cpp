#include "platform/wayland/virtualkeyboard.h"

#include "platform/wayland/keymapfile.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <unistd.h>
#include <wayland-client.h>

namespace Tavix::Wayland {

namespace {

// Wayland key codes are XKB keycodes less 8.
constexpr std::uint32_t EvdevOffset = 8;

} // namespace

VirtualKeyboard::VirtualKeyboard(zwp_virtual_keyboard_manager_v1 *manager, wl_seat *seat)
    : keyboard(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat))
{
}

VirtualKeyboard::~VirtualKeyboard()
{
    if (hasKeymap)
        zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    zwp_virtual_keyboard_v1_destroy(keyboard);
}

bool VirtualKeyboard::useKeymap(const QByteArray &keymap)
{
    const int fd = sealedKeymapFile(keymap);
    if (fd < 0)
        return false;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(keymap.size() + 1));
    ::close(fd);
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    hasKeymap = true;
    return true;
}

void VirtualKeyboard::key(std::uint32_t keycode, std::uint32_t state)
{
    zwp_virtual_keyboard_v1_key(keyboard, now(), keycode - EvdevOffset, state);
}

void VirtualKeyboard::tap(std::uint32_t keycode)
{
    key(keycode, WL_KEYBOARD_KEY_STATE_PRESSED);
    key(keycode, WL_KEYBOARD_KEY_STATE_RELEASED);
}

std::uint32_t VirtualKeyboard::now() const
{
    return std::uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

} // namespace Tavix::Wayland
