#pragma once
// What a text becomes on its way to the GNOME Shell extension: CR, LF and
// CR LF each one Enter (sent as LF), Tab as itself, every other character
// as itself; how many of its key inputs go in one call; and the keys of a
// paste chord.

#include "platform/deliveryway.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace Tavix::Gnome {

// The keys the extension types for a slice of whole key inputs.
QString shellKeys(QStringView slice);

// Where a batch of at most keys key inputs that starts at begin ends.
qsizetype batchEnd(QStringView text, qsizetype begin, qsizetype keys);

// The Linux key codes of the chord, modifiers first, as the extension
// presses them: the same keys on every layout.
std::vector<quint32> chordKeys(const PasteChord &chord);

} // namespace Tavix::Gnome
