#pragma once
// Values shared by the whole program: set at start-up or by a few handlers,
// read everywhere else.

#include <QString>
#include <QtGlobal>

namespace Tavix {

// Caption of message boxes that name none of their own.
inline const QString ApplicationTitle = QStringLiteral("Tavix HTML");

// Command texts of the four external programs, empty when not set.
extern QString Wordpadpath;
extern QString NotepadPath;
extern QString UserEditorPath;
extern QString BrowserPath;

} // namespace Tavix
