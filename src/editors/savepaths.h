#pragma once
// Writing the four path settings to the settings row of the database file.

#include <QString>

namespace Tavix {

// Stores Wordpadpath, NotepadPath, UserEditorPath and BrowserPath in the first
// row of EditorsTable, adding the row when the table has none, through a
// connection of its own that is closed again before returning. Throws
// Store::DatabaseError when any step fails; the row then stays as it was,
// since all four fields are written by the one final Update.
void savePathSettings(const QString &databasePath);

} // namespace Tavix
