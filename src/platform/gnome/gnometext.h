#pragma once
// What key input becomes on its way to the GNOME Shell extension: the key
// symbols it presses; the text a paste offers; and the keys of a paste
// chord.

#include "platform/deliveryway.h"
#include "platform/shared/desktopbackend.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace Tavix::Gnome {

// The key symbols the extension presses for a run of key inputs, one each:
// Return for Enter, Tab for Tab, and a character's as the extension's
// layout names it (Latin-1 as itself, any other with the Unicode bit).
std::vector<quint32> shellKeysyms(const KeyInputs &keys, KeyRange range);
// What a paste offers: line breaks as the editor's own Enter makes them,
// one LF for each CR, LF or CR LF.
QString shellKeys(QStringView text);

// The Linux key codes of the chord, modifiers first, as the extension
// presses them: the same keys on every layout.
std::vector<quint32> chordKeys(const PasteChord &chord);

} // namespace Tavix::Gnome
