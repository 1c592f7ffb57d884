#pragma once
// Which Tavix.mdb the program opens. A writable library beside the program
// (a build folder or a portable copy) wins; otherwise each user keeps a
// library of their own under the XDG data home, copied once from the empty
// library that a system install ships in share/tavix.

#include <QString>
#include <QStringList>

namespace Tavix::Store {

struct DatabasePlaces {
    QString programFolder;
    // $XDG_DATA_HOME; empty when the user has none, which leaves only the
    // library beside the program.
    QString dataHome;
    // Folders that may hold tavix/Tavix.mdb as shipped, in order of
    // preference ($XDG_DATA_DIRS).
    QStringList sharedDataDirs;

    // The places of the running program and its user.
    static DatabasePlaces ofThisProgram();
};

struct DatabaseLocation {
    QString path; // empty when no library could be had
    QStringList tried; // every path looked at, in order
    QString failure; // why the user's copy could not be made, if it was tried

    bool found() const { return !path.isEmpty(); }
    // The start-up error text when nothing was found.
    QString description() const;
};

// The library beside the program when the user may write it and its folder;
// else the user's own library, copied from the first shipped library found
// when it does not exist yet. An existing file is never overwritten, and no
// library is ever made from nothing.
DatabaseLocation locateDatabase(const DatabasePlaces &places);

// locateDatabase's path; throws DatabaseError naming every path tried when
// there is none.
QString requireDatabase(const DatabasePlaces &places);

// The shipped libraries looked for, in order: share/tavix beside the
// program's bin folder, then tavix/ in each shared data folder.
QStringList shippedDatabasePaths(const DatabasePlaces &places);

// The user's own library under dataHome; empty when dataHome is.
QString userDatabasePath(const QString &dataHome);

} // namespace Tavix::Store
