// The data access layer against temporary database files.

#include "store/dataaccess.h"
#include "storefixture.h"

#include <QFile>
#include <QTest>

using namespace Tavix::Store;

namespace {

const QString Library = QStringLiteral("Select * From UserHTML Order By Name");
const QString Settings = QStringLiteral("Select * From EditorsTable");

// Hides nothing in StoreFixture, whose list needs its prefix; here the text of anchor has no line
// break. In name order the IDs are 5, 7, 3, and the numbers in the tests below follow from that.
const QStringList ThreeTags = {
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (7, 'banner', '<b>')"),
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (3, 'center', '<center>')"),
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (5, 'anchor', '<a>')"),
};

// Members are destroyed in reverse order: the row set first, then its database, then the
// workspace, the opposite of the order in which open() gets them.
struct Connection {
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Database> database;
    std::unique_ptr<Recordset> recordset;
};

// Each object is obtained from the one before it. A DatabaseError is not caught here, so tests
// that expect opening to fail call the steps themselves inside failureOf().
Connection open(const QString &path, const QString &sql)
{
    Connection c;
    c.workspace = Workspace::defaultWorkspace();
    c.database = c.workspace->OpenDatabase(path);
    c.recordset = c.database->OpenRecordset(sql);
    return c;
}

// Returns the error's description, or an empty string if the step went through, so "not empty" in
// the tests means "failed". Exceptions of other types pass on and fail the test.
QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DatabaseError &error) {
        return error.description();
    }
    return {};
}

// Reads through field(), so it throws when no row is current, at either end or on a deleted row.
qlonglong currentId(const Recordset &rs) { return rs.field(QStringLiteral("ID")).toLongLong(); }

} // namespace

// The tests work in their own temporary folder. What was written is checked with
// StoreFixture::column(), over a second connection, so the result comes from the file and not from
// the row set's own copy.
class TestDataAccess : public QObject {
    Q_OBJECT

private slots:
    void emptyTablesOpenWithBothEnds()
    {
        QTemporaryDir dir;
        // The folder is declared before the connection, so the connection closes before the folder
        // is deleted.
        auto c = open(StoreFixture::makeDatabase(dir), Library);
        // A set without rows stands at both ends at once. Moves and field reads then fail instead
        // of doing nothing or returning null.
        QVERIFY(c.recordset->isBOF());
        QVERIFY(c.recordset->isEOF());
        QVERIFY(!failureOf([&] { c.recordset->MoveFirst(); }).isEmpty());
        QVERIFY(!failureOf([&] { c.recordset->MoveLast(); }).isEmpty());
        QVERIFY(!failureOf([&] { c.recordset->MoveNext(); }).isEmpty());
        QVERIFY(!failureOf([&] { c.recordset->field(QStringLiteral("Name")); }).isEmpty());
    }

    void rowsKeepTheStatementsOrderAndStopAtBothEnds()
    {
        QTemporaryDir dir;
        auto c = open(StoreFixture::makeDatabase(dir, ThreeTags), Library);
        Recordset &rs = *c.recordset;
        // The first row is current right after opening, without MoveFirst.
        QCOMPARE(currentId(rs), 5);
        rs.MoveNext();
        rs.MoveNext();
        QCOMPARE(currentId(rs), 3);
        // One step past the last row is allowed and leads to EOF; only the next step fails.
        // MovePrevious then returns to the last row, so the failed step has not moved the
        // position.
        rs.MoveNext();
        QVERIFY(rs.isEOF());
        QVERIFY(!rs.isBOF());
        QVERIFY(!failureOf([&] { rs.MoveNext(); }).isEmpty());
        rs.MovePrevious();
        QCOMPARE(currentId(rs), 3);
        rs.MoveFirst();
        // The same at the front: one step before the first row gives BOF, another fails, and
        // MoveNext comes back to the first row.
        rs.MovePrevious();
        QVERIFY(rs.isBOF());
        QVERIFY(!rs.isEOF());
        QVERIFY(!failureOf([&] { rs.MovePrevious(); }).isEmpty());
        rs.MoveNext();
        QCOMPARE(currentId(rs), 5);
        rs.MoveLast();
        QCOMPARE(currentId(rs), 3);
    }

    void nullStaysDistinctFromEmptyText()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir,
            { QStringLiteral("INSERT INTO EditorsTable VALUES ('/usr/bin/wp', NULL, '', '/usr/bin/web')"),
                QStringLiteral("INSERT INTO EditorsTable VALUES ('second', 'second', 'second', 'second')") });
        auto c = open(path, Settings);
        const Recordset &rs = *c.recordset;
        QCOMPARE(rs.field(QStringLiteral("Wordpadpath")).toString(), QStringLiteral("/usr/bin/wp"));
        // toString() gives empty text for NULL and for '' alike, so only isNull() tells them
        // apart.
        QVERIFY(rs.field(QStringLiteral("NotepadPath")).isNull());
        const QVariant empty = rs.field(QStringLiteral("UserEditorPath"));
        QVERIFY(!empty.isNull());
        QCOMPARE(empty.toString(), QString());
        // A misspelt field name is an error and does not pass for a NULL value.
        QVERIFY(!failureOf([&] { rs.field(QStringLiteral("NoSuchField")); }).isEmpty());
    }

    void writtenTextIsNeverStoredAsNull_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("stored");
        // Qt treats a null QString as a null value, which would reach the file as NULL. The layer
        // has to store it as empty text; only a QVariant without a value, as in the last row,
        // stays NULL.
        QTest::newRow("null text") << QVariant(QString()) << QVariant(QStringLiteral(""));
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""));
        QTest::newRow("text") << QVariant(QStringLiteral("a\r\nb")) << QVariant(QStringLiteral("a\r\nb"));
        QTest::newRow("null") << QVariant() << QVariant();
    }

    void writtenTextIsNeverStoredAsNull()
    {
        QFETCH(QVariant, written);
        QFETCH(QVariant, stored);
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir);
        auto c = open(path, Settings);
        c.recordset->AddNew();
        c.recordset->setField(QStringLiteral("BrowserPath"), written);
        c.recordset->Update();
        const QVariantList inFile = StoreFixture::column(path, QStringLiteral("SELECT BrowserPath FROM EditorsTable"));
        QCOMPARE(inFile.size(), 1);
        // Compared separately because the text comparison below cannot tell NULL from empty.
        QCOMPARE(inFile.first().isNull(), stored.isNull());
        QCOMPARE(inFile.first().toString(), stored.toString());
    }

    void addedRowGetsItsIdAndCanBeReachedByBookmark()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        auto c = open(path, Library);
        Recordset &rs = *c.recordset;
        rs.AddNew();
        rs.setField(QStringLiteral("Name"), QStringLiteral("aaa"));
        rs.setField(QStringLiteral("TagText"), QStringLiteral("<p>"));
        rs.Update();
        QCOMPARE(currentId(rs), 5); // the current row stays where it was
        // The way to the new row: Update leaves the current row alone, and LastModified() gives
        // the bookmark to jump to.
        rs.setBookmark(rs.LastModified());
        const qlonglong id = currentId(rs);
        // The highest ID in the file was 7.
        QCOMPARE(id, 8);
        QCOMPARE(rs.field(QStringLiteral("Name")).toString(), QStringLiteral("aaa"));
        QCOMPARE(rs.Bookmark(), rs.LastModified());
        // "aaa" would sort before "anchor", but the order is not worked out again after opening,
        // so the new row comes after center.
        rs.MoveLast();
        QCOMPARE(currentId(rs), id); // added rows stand at the end
        QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT Name FROM UserHTML WHERE ID = 8")),
            QVariantList { QStringLiteral("aaa") });
    }

    void editChangesTheRowThatWasCurrentAtEdit()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        auto c = open(path, Library);
        Recordset &rs = *c.recordset;
        rs.MoveNext();
        // Ties the write to banner (7). The move to the first row before Update must not redirect
        // it to anchor (5).
        rs.Edit();
        rs.setField(QStringLiteral("Name"), QStringLiteral("zzz"));
        rs.MoveFirst();
        rs.Update();
        rs.setBookmark(rs.LastModified());
        QCOMPARE(currentId(rs), 7);
        QCOMPARE(rs.field(QStringLiteral("Name")).toString(), QStringLiteral("zzz"));
        // By ID the rows are 3, 5, 7: anchor is untouched and row 7 has the new name.
        QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT Name FROM UserHTML ORDER BY ID")),
            (QVariantList { QStringLiteral("center"), QStringLiteral("anchor"), QStringLiteral("zzz") }));
    }

    void writesNeedABegunRow()
    {
        QTemporaryDir dir;
        auto c = open(StoreFixture::makeDatabase(dir, ThreeTags), Library);
        // setField() and Update() need an AddNew() or Edit() first, and LastModified() needs a
        // write that has taken place.
        QVERIFY(!failureOf([&] { c.recordset->setField(QStringLiteral("Name"), QStringLiteral("x")); }).isEmpty());
        QVERIFY(!failureOf([&] { c.recordset->Update(); }).isEmpty());
        QVERIFY(!failureOf([&] { c.recordset->LastModified(); }).isEmpty());
    }

    void deletedRowsDropOutAndPreviousLandsBeforeThem_data()
    {
        // The number of MoveNext calls from the first row. In the two "after" columns 0 stands for
        // no row: BOF after going back, EOF after going forward.
        QTest::addColumn<int>("steps");
        QTest::addColumn<qlonglong>("deleted");
        QTest::addColumn<qlonglong>("afterPrevious"); // 0: BOF
        QTest::addColumn<qlonglong>("afterNextFromThere");
        QTest::newRow("first row") << 0 << 5LL << 0LL << 7LL;
        // From the deleted 7 back to 5, then forward to 3: the deleted row is skipped and not
        // visited again.
        QTest::newRow("middle row") << 1 << 7LL << 5LL << 3LL;
        QTest::newRow("last row") << 2 << 3LL << 7LL << 0LL;
    }

    void deletedRowsDropOutAndPreviousLandsBeforeThem()
    {
        QFETCH(int, steps);
        QFETCH(qlonglong, deleted);
        QFETCH(qlonglong, afterPrevious);
        QFETCH(qlonglong, afterNextFromThere);
        QTemporaryDir dir;
        auto c = open(StoreFixture::makeDatabase(dir, ThreeTags), Library);
        Recordset &rs = *c.recordset;
        for (int i = 0; i < steps; ++i)
            rs.MoveNext();
        QCOMPARE(currentId(rs), deleted);
        // The row is deleted through the database, not through the row set, which still stands on
        // it. Reading it then fails, but moving away from it works.
        c.database->Execute(QStringLiteral("Delete From UserHTML Where ID = ?"), { deleted });
        QVERIFY(!failureOf([&] { rs.field(QStringLiteral("ID")); }).isEmpty());
        rs.MovePrevious();
        if (afterPrevious == 0)
            QVERIFY(rs.isBOF());
        else
            QCOMPARE(currentId(rs), afterPrevious);
        rs.MoveNext();
        if (afterNextFromThere == 0)
            QVERIFY(rs.isEOF());
        else
            QCOMPARE(currentId(rs), afterNextFromThere);
    }

    void deletingTheOnlyRowLeavesAnEmptySet()
    {
        QTemporaryDir dir;
        auto c = open(StoreFixture::makeDatabase(dir, { ThreeTags.first() }), Library);
        c.database->Execute(QStringLiteral("Delete From UserHTML Where ID = ?"), { 7 });
        // With the only row gone there is nothing before or after, so the set reports both ends
        // like one that was empty from the start.
        c.recordset->MovePrevious();
        QVERIFY(c.recordset->isBOF());
        QVERIFY(c.recordset->isEOF());
    }

    void missingOrBrokenFilesFailToOpenAndAreNeverCreated()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("Tavix.mdb"));
        auto workspace = Workspace::defaultWorkspace();
        // The message has to name the file so that the user can see which one is missing.
        QVERIFY(failureOf([&] { workspace->OpenDatabase(missing); }).contains(missing));
        QVERIFY(!QFile::exists(missing));

        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        // Writes the buffered bytes out before the file is opened as a database; an empty file
        // would be accepted by SQLite.
        file.close();
        QCOMPARE(failureOf([&] { workspace->OpenDatabase(text); }), QStringLiteral("file is not a database"));
        QVERIFY(!failureOf([&] { workspace->OpenDatabase(dir.path()); }).isEmpty());
    }

    void makingTheFileNeverOverwritesALibrary()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        // The creating call must refuse an existing file. The count afterwards shows that the
        // refusal came before any of its rows were lost.
        QVERIFY(!failureOf([&] { createDatabaseFile(path); }).isEmpty());
        QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT count(*) FROM UserHTML")), QVariantList { 3 });
    }

    void missingTableFailsToOpenARowSet()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, { QStringLiteral("DROP TABLE UserHTML") });
        auto workspace = Workspace::defaultWorkspace();
        auto database = workspace->OpenDatabase(path);
        // The file itself is sound, so OpenDatabase succeeds and the missing table only shows when
        // the row set is opened.
        QCOMPARE(failureOf([&] { database->OpenRecordset(Library); }), QStringLiteral("no such table: UserHTML"));
    }

    void connectionsToOneFileAreIndependent()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        auto settings = open(path, Settings);
        // Closed from the inside out: row set, database, workspace.
        settings.recordset->Close();
        settings.database->Close();
        settings.workspace->Close();

        auto library = open(path, Library); // the default workspace again
        {
            auto other = open(path, Settings);
            other.recordset->AddNew();
            other.recordset->setField(QStringLiteral("Wordpadpath"), QStringLiteral("/usr/bin/wp"));
            other.recordset->Update();
            // Closing the workspace closes the database opened from it, and its row set can no
            // longer move. The connection in "library" must not be affected, as the write below
            // shows.
            other.workspace->Close();
            QVERIFY(!other.database->isOpen());
            QVERIFY(!failureOf([&] { other.recordset->MoveFirst(); }).isEmpty());
        }
        library.recordset->MoveNext();
        library.recordset->Edit();
        library.recordset->setField(QStringLiteral("TagText"), QStringLiteral("<i>"));
        library.recordset->Update();
        QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT TagText FROM UserHTML WHERE ID = 7")),
            QVariantList { QStringLiteral("<i>") });
        QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT Wordpadpath FROM EditorsTable")),
            QVariantList { QStringLiteral("/usr/bin/wp") });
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
        // Set before opening and put back right after, so the short wait is meant for this
        // connection alone. In the locked case three writes fail in turn, and with the longer
        // setting each could wait its full time.
        Database::setBusyTimeout(100);
        auto c = open(path, Library);
        Database::setBusyTimeout(5000);

        // Stays invalid unless the file is locked, which is what the check near the end relies on.
        QSqlDatabase locker;
        if (sabotage == u"drop")
            StoreFixture::run(path, { QStringLiteral("DROP TABLE UserHTML") });
        else if (sabotage == u"remove")
            QVERIFY(QFile::remove(path));
        else {
            locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            locker.setDatabaseName(path);
            QVERIFY(locker.open());
            // Keeps other connections from writing until the ROLLBACK below.
            QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }

        c.recordset->Edit();
        c.recordset->setField(QStringLiteral("Name"), QStringLiteral("changed"));
        QVERIFY(!failureOf([&] { c.recordset->Update(); }).isEmpty());
        // Starts over after the failed Update: the new row takes the place of the pending change
        // to anchor.
        c.recordset->AddNew();
        c.recordset->setField(QStringLiteral("Name"), QStringLiteral("added"));
        QVERIFY(!failureOf([&] { c.recordset->Update(); }).isEmpty());
        QVERIFY(!failureOf([&] {
            c.database->Execute(QStringLiteral("Delete From UserHTML Where ID = ?"), { 5 });
        }).isEmpty());
        // Neither failed write may show in the row set: the current row still has its old name.
        QCOMPARE(c.recordset->field(QStringLiteral("Name")).toString(), QStringLiteral("anchor"));

        if (locker.isValid()) {
            QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
            locker.close();
            // QSqlDatabase handles must be gone before removeDatabase(), or Qt warns that the
            // connection is still in use.
            locker = {};
            QSqlDatabase::removeDatabase(QStringLiteral("locker"));
            // Once the lock is gone the begun row can be stored after all.
            c.recordset->Update();
            // The failed Update kept the row begun by AddNew, so trying again stores it, and
            // exactly once.
            QCOMPARE(StoreFixture::column(path, QStringLiteral("SELECT count(*) FROM UserHTML WHERE Name = 'added'")),
                QVariantList { 1 });
        }
    }
};

// These tests create no widgets, so a main() without a GUI application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestDataAccess)
#include "tst_dataaccess.moc"
