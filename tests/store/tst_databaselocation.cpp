// Which library file the program opens: beside it, the user's own, or a
// fresh copy of the shipped empty library. Files here are small stand-ins
// holding their own relative path, so a copy shows where it came from.

#include "store/databaseerror.h"
#include "store/databaselocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Tavix::Store;

namespace {

// root/bin is the program's folder, root/home the data home, root/xdg1 and
// root/xdg2 the shared data folders.
struct Layout {
    QTemporaryDir root;

    QString at(const QString &relative) const { return root.filePath(relative); }

    // root/share is not handed over, so the share/tavix library has to be found from the program's
    // folder, as its neighbour. The order of the shared folders counts, xdg1 before xdg2.
    DatabasePlaces places() const { return { at("bin"), at("home"), { at("xdg1"), at("xdg2") } }; }

    void put(const QString &relative) const
    {
        QVERIFY(QDir().mkpath(QFileInfo(at(relative)).absolutePath()));
        QFile file(at(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(relative.toUtf8());
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(at(relative));
        // The marker keeps a missing file apart from an empty one and reads plainly in a failed
        // comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

const QString Beside = QStringLiteral("bin/Tavix.mdb");
const QString Own = QStringLiteral("home/tavix/Tavix.mdb");
const QString ShareBesideBin = QStringLiteral("share/tavix/Tavix.mdb");
const QString Xdg1 = QStringLiteral("xdg1/tavix/Tavix.mdb");
const QString Xdg2 = QStringLiteral("xdg2/tavix/Tavix.mdb");

// Permission bits do not hold root back, so the tests that count on a refused write skip
// themselves.
bool runningAsRoot() { return ::geteuid() == 0; }

} // namespace

class TestDatabaseLocation : public QObject {
    Q_OBJECT

private slots:
    // present lists the files put down, used the path to expect, cameFrom the file whose content
    // must be there. The last two differ when a copy is made: used is then home/tavix/Tavix.mdb
    // and cameFrom, say, xdg1/tavix/Tavix.mdb.
    void whichLibraryIsUsed_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("cameFrom");
        QTest::newRow("writable library beside the program wins")
            << QStringList { Beside, Own, ShareBesideBin } << Beside << Beside;
        QTest::newRow("user's library is kept, never replaced")
            << QStringList { Own, ShareBesideBin, Xdg1 } << Own << Own;
        QTest::newRow("first start copies share/tavix beside bin")
            << QStringList { ShareBesideBin, Xdg1 } << Own << ShareBesideBin;
        QTest::newRow("data folders in their order") << QStringList { Xdg1, Xdg2 } << Own << Xdg1;
        QTest::newRow("a later data folder") << QStringList { Xdg2 } << Own << Xdg2;
    }

    void whichLibraryIsUsed()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, used);
        QFETCH(QString, cameFrom);
        Layout layout;
        for (const QString &file : present)
            layout.put(file);

        const DatabaseLocation location = locateDatabase(layout.places());

        QVERIFY(location.found());
        QCOMPARE(location.path, layout.at(used));
        // The path alone cannot tell a kept library from one overwritten by a shipped copy, since
        // both lie at Own; the content can.
        QCOMPARE(layout.read(used), cameFrom.toUtf8());
        // Copying must leave its source, and the candidates not chosen, as they were. The used
        // file was compared with cameFrom above.
        for (const QString &file : present) {
            if (file != used)
                QCOMPARE(layout.read(file), file.toUtf8());
        }
    }

    void readOnlyShippedLibraryGivesAWritableCopy()
    {
        Layout layout;
        layout.put(ShareBesideBin);
        // QFile::copy hands on the source's permissions, so a plain copy of this file would be
        // read-only too and could not be saved into.
        QFile::setPermissions(layout.at(ShareBesideBin), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

        // Neither home nor home/tavix exists yet, so the call has to make both folders before it
        // can copy.
        QCOMPARE(locateDatabase(layout.places()).path, layout.at(Own));

        QVERIFY(QFile::permissions(layout.at(Own)) & QFile::WriteOwner);
        QCOMPARE(QFile::permissions(layout.at(ShareBesideBin)) & QFile::WriteOwner, QFile::Permissions {});
        QCOMPARE(layout.read(ShareBesideBin), ShareBesideBin.toUtf8());
    }

    void nothingFoundNamesEveryPathTried()
    {
        Layout layout;
        // With home in place, the check on home/tavix below tells whether the search itself made a
        // folder.
        QVERIFY(QDir().mkpath(layout.at("home")));

        const DatabaseLocation location = locateDatabase(layout.places());

        QVERIFY(!location.found());
        const QStringList tried { layout.at(Beside), layout.at(Own), layout.at(ShareBesideBin), layout.at(Xdg1),
            layout.at(Xdg2) };
        QCOMPARE(location.tried, tried);
        for (const QString &path : tried)
            QVERIFY2(location.description().contains(path), qPrintable(location.description()));
        // Nothing is made from nothing, not even the folder.
        QVERIFY(!QFileInfo::exists(layout.at("home/tavix")));

        try {
            requireDatabase(layout.places());
            QFAIL("no library, yet no failure");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.description(), location.description());
        }
    }

    void withoutDataHomeOnlyTheProgramFolderIsTried()
    {
        Layout layout;
        layout.put(ShareBesideBin);
        DatabasePlaces places = layout.places();
        // Without a data home a shipped library has nowhere to be copied to, so share/tavix is not
        // even listed as tried, though its file exists.
        places.dataHome.clear();

        const DatabaseLocation location = locateDatabase(places);

        QVERIFY(!location.found());
        QCOMPARE(location.tried, QStringList { layout.at(Beside) });
    }

    // SQLite makes its journal file beside the database, so a writable library in a read-only
    // folder is as little use as a read-only one.
    void readOnlyLibraryBesideTheProgramIsPassedOver_data()
    {
        QTest::addColumn<bool>("folderReadOnly");
        QTest::newRow("file read-only") << false;
        QTest::newRow("folder read-only") << true;
    }

    void readOnlyLibraryBesideTheProgramIsPassedOver()
    {
        QFETCH(bool, folderReadOnly);
        if (runningAsRoot())
            QSKIP("root may write any file");
        Layout layout;
        layout.put(Beside);
        layout.put(ShareBesideBin);
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(folderReadOnly ? layout.at("bin") : layout.at(Beside), readOnly));

        const DatabaseLocation location = locateDatabase(layout.places());

        // Done before a failing check can return early: QTemporaryDir could not delete the library
        // out of a folder without write permission.
        QFile::setPermissions(layout.at("bin"), readOnly | QFile::WriteOwner);
        QCOMPARE(location.path, layout.at(Own));
        QCOMPARE(layout.read(Own), ShareBesideBin.toUtf8());
    }

    void unwritableDataHomeIsReported()
    {
        if (runningAsRoot())
            QSKIP("root may write any folder");
        Layout layout;
        layout.put(ShareBesideBin);
        QVERIFY(QDir().mkpath(layout.at("home")));
        // home must exist before its write permission goes. The search then has share/tavix to
        // copy but cannot make home/tavix, the folder the message has to name.
        QVERIFY(QFile::setPermissions(layout.at("home"), QFile::ReadOwner | QFile::ExeOwner));

        const DatabaseLocation location = locateDatabase(layout.places());

        QFile::setPermissions(layout.at("home"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!location.found());
        QVERIFY2(location.description().contains(layout.at("home/tavix")), qPrintable(location.description()));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "tst_databaselocation.moc"
