#pragma once
// What a text becomes on its way to the GNOME Shell extension: CR, LF and
// CR LF each one Enter (sent as LF), Tab as itself, every other character
// as itself; and how many of its key inputs go in one call.

#include <QString>
#include <QStringView>

namespace Tavix::Gnome {

// The keys the extension types for a slice of whole key inputs.
QString shellKeys(QStringView slice);

// Where a batch of at most keys key inputs that starts at begin ends.
qsizetype batchEnd(QStringView text, qsizetype begin, qsizetype keys);

} // namespace Tavix::Gnome
