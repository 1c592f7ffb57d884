#pragma once
// Values shared by the whole program.

#include <QString>
#include <QtGlobal>

namespace Tavix {

// Caption of message boxes that name none of their own.
inline const QString ApplicationTitle = QStringLiteral("Tavix HTML");

} // namespace Tavix
