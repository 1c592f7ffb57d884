#pragma once
// The settings row: the first row of EditorsTable holds the command texts
// of the four external programs (Wordpadpath, NotepadPath, UserEditorPath,
// BrowserPath in common/programvalues.h).

#include <QString>

namespace Tavix::Store {

// Reads the first settings row, when there is one, into Wordpadpath,
// NotepadPath, BrowserPath and UserEditorPath (in that order, Null as empty
// text) through a connection of its own, closed before returning. Throws
// DatabaseError; settings read before the failure keep their new values.
void readPathSettings(const QString &databasePath);

// Stores the four settings in the first row of EditorsTable, adding the row
// when the table has none, through a connection of its own that is closed
// again before returning. Throws DatabaseError when any step fails; the row
// then stays as it was, since all four fields are written by one Update.
void savePathSettings(const QString &databasePath);

} // namespace Tavix::Store
