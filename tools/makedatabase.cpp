// Makes the program's database file with its empty tables, unless a file is
// already there: an existing library is never overwritten.
//
//   tavix-makedatabase /path/to/Tavix.mdb

#include "store/databaseerror.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tavix-makedatabase <path of Tavix.mdb>\n");
        return 2;
    }
    const QString path = arguments[1];
    if (QFileInfo::exists(path)) {
        std::printf("%s is already there; left as it is\n", qPrintable(path));
        return 0;
    }
    try {
        Tavix::Store::createDatabaseFile(path);
    } catch (const Tavix::Store::DatabaseError &error) {
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), qPrintable(error.description()));
        return 1;
    }
    std::printf("made %s\n", qPrintable(path));
    return 0;
}
