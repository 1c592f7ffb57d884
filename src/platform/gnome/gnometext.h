#pragma once
// What key input becomes on its way to the GNOME Shell extension: each
// Enter one LF, Tab as itself, every other character as itself; and the
// keys of a paste chord.

#include "platform/deliveryway.h"
#include "platform/shared/desktopbackend.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace Tavix::Gnome {

// The keys the extension types for a run of key inputs.
QString shellKeys(const KeyInputs &keys, KeyRange range);
// The same for a whole text: what a paste offers, line breaks as the
// editor's own Enter makes them.
QString shellKeys(QStringView text);

// The Linux key codes of the chord, modifiers first, as the extension
// presses them: the same keys on every layout.
std::vector<quint32> chordKeys(const PasteChord &chord);

} // namespace Tavix::Gnome
