// The repository against temporary database files: what it reads, what
// reaches the file, and how failures are reported.

#include "store/repository.h"
#include "store/schema.h"
#include "storefixture.h"

#include <QFile>
#include <QTest>
#include <functional>

using namespace Tavix::Store;
using StoreFixture::ThreeTags;

namespace {

// Gives the description of the DatabaseError that step throws, or an empty text when it throws
// nothing, so a non-empty result stands for a reported failure. Other exceptions pass through and
// fail the test.
QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DatabaseError &error) {
        return error.description();
    }
    return {};
}

// Keeps the order of the list, so a comparison checks the sorting as well as the content. Tag 5
// named anchor becomes 5:anchor.
QStringList idsAndNames(const QList<StoredTag> &tags)
{
    QStringList texts;
    for (const StoredTag &tag : tags)
        texts.append(QString::number(tag.id) + u':' + tag.name);
    return texts;
}

// BrowserPath comes before UserEditorPath here but after it in the table, so values written by
// position instead of by name would end up swapped.
const SettingsFields SomePaths = {
    { QStringLiteral("Wordpadpath"), QStringLiteral("/bin/wp") },
    { QStringLiteral("NotepadPath"), QStringLiteral("/bin/np") },
    { QStringLiteral("BrowserPath"), QStringLiteral("/bin/web") },
    { QStringLiteral("UserEditorPath"), QStringLiteral("/bin/ed") },
};

// One text per row, in rowid order, so the first settings row comes first. In SQL, joining with
// Null gives Null, so a single Null field turns the whole text Null instead of leaving a gap.
const QString StoredSettings = QStringLiteral("SELECT Wordpadpath || ',' || NotepadPath || ',' || UserEditorPath || "
                                              "',' || BrowserPath FROM EditorsTable ORDER BY rowid");

} // namespace

// Each test works on its own file in a temporary folder. Writes are mostly checked through
// StoreFixture, which goes by the path, so that the file is judged and not the repository's own
// account of it.
class TestRepository : public QObject {
    Q_OBJECT

private slots:
    void emptyTablesReadAsNothing()
    {
        // Declared before the store, so that the store is destroyed first and the folder is
        // deleted after it.
        QTemporaryDir dir;
        Repository store(Connection(StoreFixture::makeDatabase(dir)));
        QVERIFY(store.listTags().isEmpty());
        QVERIFY(!store.tag(1));
        QVERIFY(!store.readSettings());
    }

    void tagsAreListedByNameWithoutRegardToCase()
    {
        QTemporaryDir dir;
        Repository store(Connection(StoreFixture::makeDatabase(dir,
            ThreeTags
                + QStringList { QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (9, 'Apple', '')"),
                    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (2, 'Zebra', '')") })));
        // Byte order would put Apple and Zebra ahead of anchor, and ID order would begin with
        // Zebra, so this sequence can come from neither.
        QCOMPARE(
            idsAndNames(store.listTags()), QStringList({ "5:anchor", "9:Apple", "7:banner", "3:center", "2:Zebra" }));
        QVERIFY(store.tag(7) == (StoredTag { 7, QStringLiteral("banner"), QStringLiteral("<b>") }));
        QVERIFY(!store.tag(4));
    }

    void nullReadsAsEmptyText()
    {
        QTemporaryDir dir;
        Repository store(Connection(StoreFixture::makeDatabase(dir,
            { QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (4, NULL, NULL)"),
                QStringLiteral("INSERT INTO EditorsTable VALUES ('/usr/bin/wp', NULL, '', '/usr/bin/web')"),
                QStringLiteral("INSERT INTO EditorsTable VALUES ('second', 'second', 'second', 'second')") })));
        // QString counts null and empty as equal, so this comparison accepts either for a Null
        // column.
        QVERIFY((store.listTags() == QList<StoredTag> { StoredTag { 4, QString(), QString() } }));
        // Only the first settings row counts.
        const std::optional<SettingsRow> row = store.readSettings();
        QVERIFY(row);
        QCOMPARE(row->text(QStringLiteral("Wordpadpath")), QStringLiteral("/usr/bin/wp"));
        QCOMPARE(row->text(QStringLiteral("NotepadPath")), QString());
        QCOMPARE(row->text(QStringLiteral("UserEditorPath")), QString());
        // The column is named BrowserPath; the lookup has to ignore case.
        QCOMPARE(row->text(QStringLiteral("browserpath")), QStringLiteral("/usr/bin/web"));
        QCOMPARE(failureOf([&] { row->text(QStringLiteral("NoSuchField")); }),
            QStringLiteral("Item not found in this collection: field 'NoSuchField'."));
    }

    void addedTagGetsTheNextId()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        // The braces matter: with parentheses this line would declare a function named store that
        // takes a Connection called path.
        Repository store { Connection(path) };
        const StoredTag added = store.addTag(QStringLiteral("aaa"), QStringLiteral("<p>\r\n</p>"));
        // The highest ID in ThreeTags is 7, so the new row gets 8; the gaps at 4 and 6 are not
        // filled.
        QVERIFY(added == (StoredTag { 8, QStringLiteral("aaa"), QStringLiteral("<p>\r\n</p>") }));
        QCOMPARE(StoreFixture::storedTags(path).last(), QStringLiteral("8:aaa:<p>\r\n</p>"));
    }

    void updateChangesThatRowAlone()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        Repository store { Connection(path) };
        store.updateTag(7, QStringLiteral("zzz"), QStringLiteral("<i>"));
        QCOMPARE(
            StoreFixture::storedTags(path), QStringList({ "3:center:<center>", "5:anchor:<a>\r\n</a>", "7:zzz:<i>" }));
        // An UPDATE that matches no row is no error in SQL, so updateTag has to notice it and
        // throw. The comparison after it shows that no row 4 was added instead.
        QCOMPARE(failureOf([&] { store.updateTag(4, QStringLiteral("x"), QStringLiteral("x")); }),
            QStringLiteral("The row is no longer in the table."));
        QCOMPARE(
            StoreFixture::storedTags(path), QStringList({ "3:center:<center>", "5:anchor:<a>\r\n</a>", "7:zzz:<i>" }));
    }

    void removeDeletesThatRowAlone()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        Repository store { Connection(path) };
        store.removeTag(7);
        QCOMPARE(StoreFixture::storedTags(path), QStringList({ "3:center:<center>", "5:anchor:<a>\r\n</a>" }));
        // Unlike updateTag, removeTag accepts an ID that is not there, since the row is gone
        // either way.
        store.removeTag(7); // already gone
        store.removeTag(3);
        store.removeTag(5);
        QVERIFY(store.listTags().isEmpty());
    }

    void namesAndTextsAreStoredAsGiven_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tagText");
        QTest::addColumn<QString>("stored"); // ID:Name:TagText, Null as <null>
        QTest::newRow("null text is stored as empty text") << QString() << QString() << "1::";
        // Both texts contain a quote that would end an SQL literal if they were pasted into the
        // statement. They must arrive as bound values, character for character.
        QTest::newRow("SQL in the name is only text") << "x'); DROP TABLE UserHTML;--"
                                                      << "'; DELETE FROM EditorsTable;--"
                                                      << "1:x'); DROP TABLE UserHTML;--:'; DELETE FROM EditorsTable;--";
        // The store sets no limit of its own on a name: all 300 characters must come back.
        QTest::newRow("a name longer than the box takes") << QString(300, u'n') << "t"
                                                          << "1:" + QString(300, u'n') + ":t";
        // The emoji takes two UTF-16 units in a QString, and the line breaks must stay as they
        // are, neither trimmed nor converted.
        QTest::newRow("line breaks and Unicode") << "ß☃"
                                                 << "a\r\n\tb\r\n😀"
                                                 << "1:ß☃:a\r\n\tb\r\n😀";
    }

    void namesAndTextsAreStoredAsGiven()
    {
        QFETCH(QString, name);
        QFETCH(QString, tagText);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir);
        Repository store { Connection(path) };
        QVERIFY(store.addTag(name, tagText) == (StoredTag { 1, name, tagText }));
        QCOMPARE(StoreFixture::storedTags(path), QStringList { stored });
        // Name and text trade places, so each sample also passes through the other column, this
        // time by way of an update.
        store.updateTag(1, tagText, name);
        QVERIFY(store.tag(1) == (StoredTag { 1, tagText, name }));
        // tag() reads Null as empty text and would hide a Null left by the update, so the table is
        // asked directly.
        QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT count(*) FROM UserHTML WHERE Name IS NULL")),
            QVariantList { 0 });
    }

    void settingsAreWrittenIntoTheFirstRow_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("no row: one is added") << QStringList {} << QStringList { "/bin/wp,/bin/np,/bin/ed,/bin/web" };
        // All four fields of the first row are replaced, its Null included, while the second row
        // keeps w,x,y,z.
        QTest::newRow("first of two rows") << QStringList { "INSERT INTO EditorsTable VALUES ('a', NULL, 'c', 'd')",
            "INSERT INTO EditorsTable VALUES ('w', 'x', 'y', 'z')" }
                                           << QStringList { "/bin/wp,/bin/np,/bin/ed,/bin/web", "w,x,y,z" };
    }

    void settingsAreWrittenIntoTheFirstRow()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, before);
        Repository store { Connection(path) };
        store.writeSettings(SomePaths);
        QCOMPARE(StoreFixture::texts(path, StoredSettings), after);
    }

    void settingsAreNeverStoredAsNull()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir);
        Repository store { Connection(path) };
        // Qt binds a null QString as SQL Null, so writeSettings has to turn it into empty text
        // first. Four empty fields then read as three commas; one Null would lose them.
        store.writeSettings({ { QStringLiteral("Wordpadpath"), QString() }, { QStringLiteral("NotepadPath"), {} },
            { QStringLiteral("BrowserPath"), QString() }, { QStringLiteral("UserEditorPath"), QString() } });
        QCOMPARE(StoreFixture::texts(path, StoredSettings), QStringList { ",,," });
    }

    void aMissingSettingsFieldIsNamedAndNothingIsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DatabaseFileName);
        StoreFixture::run(path,
            { QStringLiteral("CREATE TABLE EditorsTable (Wordpadpath TEXT, NotepadPath TEXT, UserEditorPath TEXT)"),
                QStringLiteral("INSERT INTO EditorsTable VALUES ('a', 'b', 'c')") });
        Repository store { Connection(path) };
        // Wordpadpath and NotepadPath come before BrowserPath in SomePaths and do exist in this
        // table. Had they been written before the missing field was noticed, the a checked below
        // would have become /bin/wp.
        QCOMPARE(failureOf([&] { store.writeSettings(SomePaths); }),
            QStringLiteral("Item not found in this collection: field 'BrowserPath'."));
        QCOMPARE(
            StoreFixture::texts(path, QStringLiteral("SELECT Wordpadpath FROM EditorsTable")), QStringList { "a" });
    }

    void missingOrBrokenFilesFailToOpenAndAreNeverCreated()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("Tavix.mdb"));
        // SQLite by default creates a file that is missing, so Connection has to refuse by itself.
        // The braces make a temporary; with parentheses the statement would declare a variable
        // named missing.
        QCOMPARE(failureOf([&] { Connection { missing }; }), QStringLiteral("Could not find file '%1'.").arg(missing));
        QVERIFY(!QFile::exists(missing));

        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        // SQLite opens a file without looking into it and notices bad content at the first read,
        // so the constructor must read something for the failure to show up here.
        QCOMPARE(failureOf([&] { Connection { text }; }), QStringLiteral("file is not a database"));
        QVERIFY(!failureOf([&] { Connection { dir.path() }; }).isEmpty());
    }

    void makingTheFileNeverOverwritesALibrary()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        // The wording of the failure is left open; what counts is that it is reported and that the
        // three tags survive.
        QVERIFY(!failureOf([&] { createDatabaseFile(path); }).isEmpty());
        QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT count(*) FROM UserHTML")), QVariantList { 3 });
    }

    void missingTablesFailEachOnItsOwn()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, { QStringLiteral("DROP TABLE UserHTML") });
        Repository store { Connection(path) };
        // A missing table does not stop the file from opening. The failure comes with the first
        // call that needs the table, and the settings stay readable.
        QCOMPARE(failureOf([&] { store.listTags(); }), QStringLiteral("no such table: UserHTML"));
        QVERIFY(!store.readSettings());
        StoreFixture::run(path, { QStringLiteral("DROP TABLE EditorsTable") });
        QCOMPARE(failureOf([&] { store.readSettings(); }), QStringLiteral("no such table: EditorsTable"));
    }

    void connectionsToOneFileAreIndependent()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        Repository library { Connection(path) };
        {
            // The inner scope ends this repository while library is still open. Qt knows
            // connections by name, so two sharing one name would disturb each other, and the
            // update after the scope would show it.
            Repository settings { Connection(path) };
            settings.writeSettings(SomePaths);
        }
        library.updateTag(7, QStringLiteral("banner"), QStringLiteral("<i>"));
        QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT TagText FROM UserHTML WHERE ID = 7")),
            QVariantList { QStringLiteral("<i>") });
        // library was opened before the settings were written, yet must see them: it reads from
        // the file, not from a state remembered at opening.
        QCOMPARE(library.readSettings()->text(QStringLiteral("BrowserPath")), QStringLiteral("/bin/web"));
    }

    void failedWritesReportAndKeepNothingHalfDone_data()
    {
        QTest::addColumn<QString>("sabotage");
        QTest::newRow("table dropped by another connection") << QStringLiteral("drop");
        QTest::newRow("file removed") << QStringLiteral("remove");
        QTest::newRow("file locked by another connection") << QStringLiteral("lock");
    }

    void failedWritesReportAndKeepNothingHalfDone()
    {
        QFETCH(QString, sabotage);
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        // The timeout is static, so it is lowered just around the opening of this store and raised
        // again for later connections. In the lock case four writes in turn wait for a lock that
        // is not released meanwhile; a short wait keeps that quick.
        Connection::setBusyTimeout(100);
        Repository store { Connection(path) };
        Connection::setBusyTimeout(5000);

        // Declared outside the branches because the lock lasts as long as this connection holds
        // its transaction. It stays invalid in the other two cases, which is how the end of the
        // test tells them apart.
        QSqlDatabase locker;
        if (sabotage == u"drop")
            StoreFixture::run(path, { QStringLiteral("DROP TABLE UserHTML") });
        else if (sabotage == u"remove")
            QVERIFY(QFile::remove(path));
        else {
            locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            locker.setDatabaseName(path);
            QVERIFY(locker.open());
            QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }

        QVERIFY(!failureOf([&] { store.updateTag(5, QStringLiteral("changed"), {}); }).isEmpty());
        QVERIFY(!failureOf([&] { store.addTag(QStringLiteral("added"), {}); }).isEmpty());
        QVERIFY(!failureOf([&] { store.removeTag(5); }).isEmpty());
        // The drop case removes UserHTML alone, so EditorsTable is still there and writing
        // settings would rightly succeed.
        if (sabotage != u"drop")
            QVERIFY(!failureOf([&] { store.writeSettings(SomePaths); }).isEmpty());
        // On Unix an open connection keeps a removed file alive without a name. Writes must be
        // reported as failed instead of vanishing into it, and must not make the path anew.
        if (sabotage == u"remove")
            QVERIFY(!QFile::exists(path));

        if (locker.isValid()) {
            QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
            locker.close();
            // removeDatabase wants no QSqlDatabase left that refers to the connection, so the
            // handle is emptied first. The lock has to be gone before the file is read below.
            locker = {};
            QSqlDatabase::removeDatabase(QStringLiteral("locker"));
            QCOMPARE(StoreFixture::storedTags(path),
                QStringList({ "3:center:<center>", "5:anchor:<a>\r\n</a>", "7:banner:<b>" }));
            QVERIFY(StoreFixture::column(path, StoredSettings).isEmpty());
            // Once the lock is gone the same write goes through.
            store.addTag(QStringLiteral("added"), {});
            // ID 8 follows directly on 7, so the failed addTag used up no number.
            QCOMPARE(StoreFixture::storedTags(path).last(), QStringLiteral("8:added:"));
        }
    }
};

// The SQLite driver is a Qt plugin and needs an application object to load; QCoreApplication is
// enough, without a display.
QTEST_GUILESS_MAIN(TestRepository)
#include "tst_repository.moc"
