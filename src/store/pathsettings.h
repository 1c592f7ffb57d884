#pragma once
// The settings row: the first row of EditorsTable holds the command texts
// of the four external programs (columns Wordpadpath, NotepadPath,
// UserEditorPath, BrowserPath).

#include <QString>

namespace Tavix {

// The command texts of the four external programs, empty when not set. The
// main window holds the one the program uses and lends it to the parts that
// read or set it.
struct ProgramPaths {
    QString wordPad;
    QString notepad;
    QString userEditor;
    QString browser;
};

} // namespace Tavix

namespace Tavix::Store {

class Repository;

// Reads the settings row, when there is one, into paths: WordPad, Notepad,
// browser, then user editor (Null as empty text). Throws DatabaseError;
// paths read before the failure keep their new values.
void readPathSettings(const Repository &repository, ProgramPaths &paths);

// Stores the four paths in the settings row, adding the row when the
// table has none, through a connection of its own that is closed again
// before returning. Throws DatabaseError when any step fails; the row then
// stays as it was.
void savePathSettings(const QString &databasePath, const ProgramPaths &paths);

} // namespace Tavix::Store
