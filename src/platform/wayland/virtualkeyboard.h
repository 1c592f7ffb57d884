#pragma once
// A keyboard of our own on the compositor's seat: it types with the keymaps
// we upload, whatever layout and modifiers the user's keyboard has.

#include "platform/deliveryway.h"

#include <QByteArray>
#include <chrono>
#include <cstdint>

struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace Tavix::Wayland {

class VirtualKeyboard {
public:
    VirtualKeyboard(zwp_virtual_keyboard_manager_v1 *manager, wl_seat *seat);
    // Modifiers none, then the keyboard is removed.
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard &) = delete;
    VirtualKeyboard &operator=(const VirtualKeyboard &) = delete;

    // Hands the keymap over through a sealed memory file and clears the
    // modifiers; false when no such file can be made.
    bool useKeymap(const QByteArray &keymap);
    // One press and release of an XKB keycode of the current keymap.
    void tap(std::uint32_t keycode);
    // The paste chord on a keymap of its own: the modifiers held, the key
    // tapped, the modifiers let go. False when the keymap cannot be handed
    // over.
    bool pressChord(const PasteChord &chord);

private:
    void key(std::uint32_t keycode, std::uint32_t state);
    void modifiers(std::uint32_t depressed);
    std::uint32_t now() const;

    zwp_virtual_keyboard_v1 *keyboard = nullptr;
    bool hasKeymap = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

} // namespace Tavix::Wayland
