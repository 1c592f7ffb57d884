#pragma once
// The connection to the user tag library, held from start-up to exit. Its
// row set's current row is the row the "User Tags" tab shows.

#include "store/dataaccess.h"

namespace Tavix::Store {

// Names are listed as a reader expects them, "apple" before "Zebra"; the
// collation is the query's, so library files of any age sort alike.
inline const QString LibrarySql = QStringLiteral("Select * From UserHTML Order By Name COLLATE NOCASE");

struct LibraryConnection {
    std::unique_ptr<Workspace> LibraryWorkspace;
    std::unique_ptr<Database> LibraryDatabase;
    std::unique_ptr<Recordset> LibraryRecordset;

    // Takes the default workspace, opens the file and the library's row set.
    // On failure nothing stays open and DatabaseError is thrown.
    void open(const QString &databasePath);

    // Closes the row set, the database and the workspace, in that order;
    // a failing step never stops the next.
    void close();

    bool isOpen() const { return LibraryRecordset && LibraryRecordset->isOpen(); }
};

} // namespace Tavix::Store
