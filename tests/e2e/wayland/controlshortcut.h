#pragma once
// Control plus a letter, as a real keyboard with the US layout sends it, to
// the active window: for saving in the editors under test.

namespace Tavix::Wayland {
class WlrootsConnection;

// False when the keymap cannot be made or the connection is lost.
bool pressControlShortcut(WlrootsConnection &session, char letter);

} // namespace Tavix::Wayland
