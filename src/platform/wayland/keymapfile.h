#pragma once
// Keymaps go to the compositor as a file descriptor.

#include <QByteArray>

namespace Tavix::Wayland {

// A memory file holding the keymap and its closing NUL, sealed so the
// compositor can trust its size; -1 when none can be made. The caller
// closes it.
int sealedKeymapFile(const QByteArray &keymap);

} // namespace Tavix::Wayland
