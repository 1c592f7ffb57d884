#include "store/databaselocation.h"

#include "store/databaseerror.h"
#include "store/databasepath.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace Tavix::Store {

namespace {

const QString LibraryFolder = QStringLiteral("tavix");

bool mayWrite(const QString &path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

// SQLite writes its journal beside the file, so the folder must be writable
// too.
bool writableLibrary(const QString &path)
{
    return QFileInfo(path).isFile() && mayWrite(path) && mayWrite(QFileInfo(path).absolutePath());
}

// Copies the shipped library to target, writable by its owner. Returns why
// it failed, or an empty text. QFile::copy never replaces an existing file.
QString copyShipped(const QString &shipped, const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Could not make the folder '%1'.").arg(folder);
    QFile source(shipped);
    if (!source.copy(target))
        return QStringLiteral("Could not copy '%1' to '%2': %3").arg(shipped, target, source.errorString());
    // The shipped file may be read-only; the user's copy is theirs to change.
    QFile copy(target);
    if (!copy.setPermissions(copy.permissions() | QFile::ReadOwner | QFile::WriteOwner))
        return QStringLiteral("Could not make '%1' writable: %2").arg(target, copy.errorString());
    return {};
}

} // namespace

DatabasePlaces DatabasePlaces::ofThisProgram()
{
    DatabasePlaces places;
    places.programFolder = QCoreApplication::applicationDirPath();
    places.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    places.sharedDataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The data home comes first in that list; it holds the user's copy, not
    // a shipped library.
    places.sharedDataDirs.removeAll(places.dataHome);
    return places;
}

QString DatabaseLocation::description() const
{
    QString text = QStringLiteral("No tag library %1 could be opened. Paths tried:\n").arg(DatabaseFileName)
        + tried.join(u'\n');
    if (!failure.isEmpty())
        text += u'\n' + failure;
    return text;
}

QString requireDatabase(const DatabasePlaces &places)
{
    const DatabaseLocation location = locateDatabase(places);
    if (!location.found())
        throw DatabaseError(location.description());
    return location.path;
}

QString userDatabasePath(const QString &dataHome)
{
    if (dataHome.isEmpty())
        return {};
    return QDir(dataHome).filePath(LibraryFolder + u'/' + DatabaseFileName);
}

QStringList shippedDatabasePaths(const DatabasePlaces &places)
{
    QStringList paths;
    const QString besideBin = QDir::cleanPath(places.programFolder + QStringLiteral("/../share/") + LibraryFolder);
    paths.append(databasePathIn(besideBin));
    for (const QString &dir : places.sharedDataDirs) {
        const QString path = databasePathIn(QDir::cleanPath(dir + u'/' + LibraryFolder));
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

DatabaseLocation locateDatabase(const DatabasePlaces &places)
{
    DatabaseLocation location;
    const QString beside = databasePathIn(places.programFolder);
    location.tried.append(beside);
    if (writableLibrary(beside)) {
        location.path = beside;
        return location;
    }

    const QString own = userDatabasePath(places.dataHome);
    if (own.isEmpty())
        return location;
    location.tried.append(own);
    if (QFileInfo(own).isFile()) {
        location.path = own;
        return location;
    }
    for (const QString &shipped : shippedDatabasePaths(places)) {
        location.tried.append(shipped);
        if (!QFileInfo(shipped).isFile())
            continue;
        location.failure = copyShipped(shipped, own);
        // Another start may have made the copy first: that one is as good.
        if (location.failure.isEmpty() || QFileInfo(own).isFile())
            location.path = own;
        return location;
    }
    return location;
}

} // namespace Tavix::Store
