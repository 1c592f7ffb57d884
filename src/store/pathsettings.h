#pragma once
// The settings row: the first row of EditorsTable holds the command texts
// of the four external programs.

#include <QString>

namespace Tavix::Store {

// Reads the first settings row, when there is one, into Wordpadpath,
// NotepadPath, BrowserPath and UserEditorPath (in that order, Null as empty
// text) through a connection of its own, closed before returning. Throws
// DatabaseError; settings read before the failure keep their new values.
void readPathSettings(const QString &databasePath);

} // namespace Tavix::Store
