#pragma once
// Which desktop the session runs, as the session tells its programs.

#include <QString>

namespace Tavix {

// True in a Wayland session whose XDG_CURRENT_DESKTOP names the desktop
// (GNOME, KDE), with a compositor to connect to.
bool waylandSessionOf(const QString &desktop);

} // namespace Tavix
