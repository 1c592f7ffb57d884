#pragma once
// The settings row: the first row of EditorsTable holds the command texts
// of the four external programs (Wordpadpath, NotepadPath, UserEditorPath,
// BrowserPath in common/programvalues.h).

#include <QString>

namespace Tavix::Store {

class Repository;

// Reads the settings row, when there is one, into Wordpadpath, NotepadPath,
// BrowserPath and UserEditorPath (in that order, Null as empty text).
// Throws DatabaseError; settings read before the failure keep their new
// values.
void readPathSettings(const Repository &repository);

// Stores the four settings in the settings row, adding the row when the
// table has none, through a connection of its own that is closed again
// before returning. Throws DatabaseError when any step fails; the row then
// stays as it was.
void savePathSettings(const QString &databasePath);

} // namespace Tavix::Store
