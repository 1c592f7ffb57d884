#pragma once
// The user's keyboard layout as KWin has it, read and switched over the
// session bus. KWin offers this only while two or more layouts are
// configured; with one, that one is in use and there is nothing to switch.

#include <QString>
#include <cstdint>
#include <optional>

namespace Tavix::Kde {

// The index of the layout in use; 0 where KWin has one layout only.
std::uint32_t currentLayout();
// Switches to the layout and returns once KWin has switched; the failure
// in KWin's or the bus's words otherwise.
QString switchLayout(std::uint32_t layout);

} // namespace Tavix::Kde
