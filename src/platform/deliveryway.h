#pragma once
// How a text reaches a window: typed as keys, or put on the clipboard and
// pasted with the window's own paste chord. Editors that close tags, close
// brackets or indent new lines rewrite typed keys, but take a paste as it
// is; terminals and a few editors take keys literally, and a shell has no
// other way in. The choice is made per window kind: the X11 WM_CLASS or the
// Wayland app id, as the desktop tells it.

#include <QString>
#include <optional>

namespace Tavix {

enum class DeliveryWay { Keys, Paste };

// The keys that make a window paste, and the selection it pastes from.
struct PasteChord {
    enum class Key { V, Insert };
    enum class Selection { Clipboard, Primary };
    Key key = Key::V;
    bool control = true;
    bool shift = false;
    Selection selection = Selection::Clipboard;
    bool operator==(const PasteChord &) const = default;
};

// Terminals and windows known to take keys literally get keys; every other
// window gets its paste.
DeliveryWay defaultWayFor(const QString &windowKind);
// Control+V; Control+Shift+V in the terminals that paste with it;
// Shift+Insert from the primary selection in xterm and its kin.
PasteChord pasteChordFor(const QString &windowKind);

// The stored names of the ways, as Tavix.mdb keeps them.
QString wayName(DeliveryWay way);
std::optional<DeliveryWay> wayNamed(const QString &name);

} // namespace Tavix
