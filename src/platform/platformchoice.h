#pragma once
// The choice of Qt's platform, made before QApplication exists: on a
// compositor that lets us find windows and type into them (wlroots, GNOME
// through its extension, KDE Plasma through KWin's scripts and fake input),
// the program runs as a Wayland client, unless the user chose a platform.
// Also readies Xlib for the threads that deliver, before Qt's xcb plugin or
// anything else calls it: the first thing main does.

namespace Tavix {

void choosePlatformBeforeQt();

} // namespace Tavix
