/*
 * Opens the library in three steps that build on each other, workspace, database and row set, and
 * undoes them in reverse. A failed open also ends in close, which therefore copes with handles
 * that are still null and may be run twice.
 */
#include "store/libraryconnection.h"

namespace Tavix::Store {

void LibraryConnection::open(const QString &databasePath)
{
    try {
        LibraryWorkspace = Workspace::defaultWorkspace();
        LibraryDatabase = LibraryWorkspace->OpenDatabase(databasePath);
        LibraryRecordset = LibraryDatabase->OpenRecordset(LibrarySql);
    } catch (const DatabaseError &) {
        // close swallows the DatabaseErrors of its own steps, so the rethrow passes on the one
        // that stopped the opening.
        close();
        throw;
    }
}

void LibraryConnection::close()
{
    const auto ignoringFailure = [](auto &&step) {
        try {
            step();
        } catch (const DatabaseError &) {
        }
    };
    ignoringFailure([this] {
        if (LibraryRecordset)
            LibraryRecordset->Close();
    });
    ignoringFailure([this] {
        if (LibraryDatabase)
            LibraryDatabase->Close();
    });
    ignoringFailure([this] {
        if (LibraryWorkspace)
            LibraryWorkspace->Close();
    });
    LibraryRecordset.reset();
    LibraryDatabase.reset();
    LibraryWorkspace.reset();
}

} // namespace Tavix::Store
