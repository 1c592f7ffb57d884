#pragma once
// Which keys another client has grabbed on the root window: a desktop's
// hotkeys (volume, media, launcher keys). A grabbed key is never lent to a
// delivery, since its presses would go to the grabbing client.

#include "platform/x11/x11connection.h"

#include <vector>

namespace Tavix::X11 {

// Up to wanted keycodes of the list, in its order, that no other client
// grabs on the root window under any modifiers, through the core protocol
// or XInput 2. Found by grabbing each key ourselves (refused where another
// client holds it) and letting go at once.
std::vector<int> keysNobodyGrabs(X11Connection &connection, const std::vector<int> &keycodes, std::size_t wanted);

} // namespace Tavix::X11
