#pragma once
// The tables of the database file, in one place for the file-making tool
// and the tests.

#include <QString>
#include <QStringList>

namespace Tavix::Store {

inline const QString DatabaseFileName = QStringLiteral("Tavix.mdb");

// Added after the first libraries were made: written where it is missing.
inline const QString DeliveryWaysSchema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS DeliveryWays (WindowKind TEXT PRIMARY KEY COLLATE NOCASE, Way TEXT NOT NULL)");

inline const QStringList SchemaStatements = {
    QStringLiteral("CREATE TABLE EditorsTable (Wordpadpath TEXT, NotepadPath TEXT, UserEditorPath TEXT, "
                   "BrowserPath TEXT)"),
    QStringLiteral("CREATE TABLE UserHTML (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, TagText TEXT)"),
    DeliveryWaysSchema,
};

// Makes a new database file holding the empty tables. Throws DatabaseError
// when a file is already at path (it is never overwritten) or cannot be made.
void createDatabaseFile(const QString &path);

} // namespace Tavix::Store
