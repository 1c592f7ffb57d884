#pragma once
// A pointer on the seat, so that the compositor tells its clients the seat
// has one: a headless sway has no input device, and a window takes clicks
// (as swaymsg's "seat cursor" sends them) only through a pointer it holds.

namespace Tavix::Wayland {

// Adds the pointer and keeps it until the process ends; returns false
// only when the compositor offers no virtual pointer or the connection is
// lost.
bool holdVirtualPointer();

} // namespace Tavix::Wayland
