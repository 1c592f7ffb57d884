// The user tag library: which tag each step shows, what reaches the file,
// that a refused move is no failure, and that a library made by earlier
// versions opens as it is.

#include "store/pathsettings.h"
#include "store/taglibrary.h"
#include "storefixture.h"

#include <QFile>
#include <QTest>
#include <functional>

using namespace Tavix;
using Store::TagLibrary;
using StoreFixture::ThreeTags;

namespace {

// "id:name" of the tag shown, or "-" when there is none.
QString shownOf(const TagLibrary &library)
{
    // The tag text is left out here, so a test that cares about it has to compare the stored rows
    // as well.
    const std::optional<Store::StoredTag> tag = library.shown();
    return tag ? QString::number(tag->id) + u':' + tag->name : QStringLiteral("-");
}

// Steps: first, previous, next, last, back, new, remove (the tag shown),
// save=NAME:TEXT.
void run(TagLibrary &library, const QStringList &steps)
{
    // Both section calls run to the end of the step after the first separator, so a text may
    // itself hold "=" or ":", but a name may not hold ":". "save=first:a" gives the name "first"
    // and the text "a"; "save=aaa:" gives an empty text. For a step without "=" both come out
    // empty and go unused. QFAIL on an unknown step returns from this function only, with the test
    // already marked as failed.
    for (const QString &step : steps) {
        const QString name = step.section(u'=', 1).section(u':', 0, 0);
        const QString text = step.section(u'=', 1).section(u':', 1);
        if (step == u"first")
            library.first();
        else if (step == u"previous")
            library.previous();
        else if (step == u"next")
            library.next();
        else if (step == u"last")
            library.last();
        else if (step == u"back")
            library.stepBack();
        else if (step == u"new")
            library.showNew();
        else if (step == u"remove")
            library.removeShown();
        else if (step.startsWith(u"save="))
            library.save(name, text);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

// The first test is driven by a table of step lists; the others each set up one special state of
// the database or the library. Every test makes its own library, and those that need a file make
// it in their own temporary directory, so no test depends on the order they run in.
class TestTagLibrary : public QObject {
    Q_OBJECT
private slots:
    void stepsShowTheRightTag_data();
    void stepsShowTheRightTag();
    void nullFieldsReadAsEmptyText();
    void aBrokenLibraryTableLeavesItClosed();
    void aLibraryThatIsNotOpen();
    void aLibraryOfEarlierVersionsOpensAsItIs();
};

void TestTagLibrary::stepsShowTheRightTag_data()
{
    // The rows are listed by ID, but the moves go by name: anchor (5), banner (7), center (3).
    // That difference lets the table tell the two orders apart. The list has to match what
    // ThreeTags puts into the database, since many rows expect it back unchanged.
    const QStringList three { "3:center:<center>", "5:anchor:<a>\r\n</a>", "7:banner:<b>" };
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("rows");

    // Opening alone already stands on a tag, and it is the first by name, not the one with the
    // lowest ID, which is 3.
    QTest::newRow("opens on the first name") << true << QStringList {} << "5:anchor" << three;
    QTest::newRow("empty: every move finds nothing")
        << false << QStringList { "first", "previous", "next", "last", "back" } << "-" << QStringList {};
    QTest::newRow("empty: save makes the first row")
        << false << QStringList { "save=first:a\r\nb" } << "1:first" << QStringList { "1:first:a\r\nb" };
    QTest::newRow("previous on the first row stays") << true << QStringList { "previous" } << "5:anchor" << three;
    // The first two moves reach banner and center; the third has nowhere to go and must not lose
    // the tag shown.
    QTest::newRow("next past the last row stays")
        << true << QStringList { "next", "next", "next" } << "3:center" << three;
    QTest::newRow("last, then previous") << true << QStringList { "last", "previous" } << "7:banner" << three;
    QTest::newRow("new, save stands on the new row")
        << true << QStringList { "new", "save=new:<p>" } << "8:new" << three + QStringList { "8:new:<p>" };
    // A tag added in this session stands after the loaded ones whatever its name: "aaa" would sort
    // before "anchor", yet "last" reaches it.
    QTest::newRow("new tags come last") << true << QStringList { "new", "save=aaa:", "first", "last" } << "8:aaa"
                                        << three + QStringList { "8:aaa:" };
    // Showing a new tag does not move the place in the list. It stays on banner, so the following
    // "next" gives center rather than starting over at anchor.
    QTest::newRow("new keeps the place") << true << QStringList { "next", "new", "next" } << "3:center" << three;
    // After "new", a save must insert row 8 and leave banner, where the place still is, untouched.
    QTest::newRow("new adds even where a tag was shown")
        << true << QStringList { "next", "new", "save=x:" } << "8:x" << three + QStringList { "8:x:" };
    // Here too the place is still on banner, so removing must look at whether a new tag is being
    // shown, or it would delete row 7.
    QTest::newRow("new, remove deletes nothing") << true << QStringList { "next", "new", "remove" } << "-" << three;
    // Changing a tag keeps its ID, so row 7 is rewritten and no row 8 appears.
    QTest::newRow("save changes the tag shown") << true << QStringList { "next", "save=renamed:<i>" } << "7:renamed"
                                                << QStringList { three[0], three[1], "7:renamed:<i>" };
    // This is where stepping back differs from "previous", which stays on the first row: it goes
    // in front of that row, and no tag is shown.
    QTest::newRow("step back from the first row leaves none") << true << QStringList { "back" } << "-" << three;
    QTest::newRow("previous after that shows the first")
        << true << QStringList { "back", "previous" } << "5:anchor" << three;
    QTest::newRow("save with none shown adds")
        << true << QStringList { "back", "save=x:" } << "8:x" << three + QStringList { "8:x:" };
    // Removing banner steps back by one, to anchor, and not on to center.
    QTest::newRow("remove after the first row shows the one before")
        << true << QStringList { "next", "remove" } << "5:anchor" << QStringList { three[0], three[1] };
    // The save must go to the tag that took the removed one's place: row 5 is rewritten, and row 7
    // does not come back.
    QTest::newRow("save after remove changes the tag then shown")
        << true << QStringList { "next", "remove", "save=renamed:<i>" } << "5:renamed"
        << QStringList { three[0], "5:renamed:<i>" };
    // Anchor has no row before it, so nothing is shown afterwards, although two tags remain.
    QTest::newRow("remove on the first row leaves none")
        << true << QStringList { "remove" } << "-" << QStringList { three[0], three[2] };
    // From anchor, "next" has to skip the gap that banner left and land on center.
    QTest::newRow("a removed row is not reached again")
        << true << QStringList { "next", "remove", "next" } << "3:center" << QStringList { three[0], three[1] };
}

void TestTagLibrary::stepsShowTheRightTag()
{
    QFETCH(bool, filled);
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QStringList, rows);
    // Declared before the library, so that the library is destroyed first and the directory with
    // its file is removed after it.
    QTemporaryDir dir;
    const QString path = StoreFixture::makeDatabase(dir, filled ? ThreeTags : QStringList());
    TagLibrary library;
    library.open(Store::Repository(Store::Connection(path)));
    run(library, steps);
    QCOMPARE(shownOf(library), shown);
    // Read from the file by path while the library is still open, so a change has to be in the
    // database by now and not wait for the library to close.
    QCOMPARE(StoreFixture::storedTags(path), rows);
}

void TestTagLibrary::nullFieldsReadAsEmptyText()
{
    QTemporaryDir dir;
    TagLibrary library;
    library.open(Store::Repository(Store::Connection(StoreFixture::makeDatabase(
        dir, { QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (4, NULL, NULL)") }))));
    // QString's comparison treats null and empty strings as equal, so this asks for empty fields,
    // not for null ones. The row must also still be shown under its ID, without any move.
    QVERIFY(library.shown() == (Store::StoredTag { 4, QString(), QString() }));
}

void TestTagLibrary::aBrokenLibraryTableLeavesItClosed()
{
    QTemporaryDir dir;
    TagLibrary library;
    // Built outside the check below, so only an error thrown by opening the library counts as the
    // expected one; an error while connecting would fail the test.
    Store::Repository store(
        Store::Connection(StoreFixture::makeDatabase(dir, { QStringLiteral("DROP TABLE UserHTML") })));
    QVERIFY_THROWS_EXCEPTION(Store::DatabaseError, library.open(std::move(store)));
    // A failed open must not leave the library half open, or later moves and writes would take it
    // for usable.
    QVERIFY(!library.isOpen());
}

void TestTagLibrary::aLibraryThatIsNotOpen()
{
    // Moves are ignored; writes fail with words the tab can show.
    TagLibrary library;
    // None of these may throw: an exception would escape run and fail the test.
    run(library, { "first", "previous", "next", "last", "back", "new" });
    QVERIFY(!library.shown());
    for (const auto &write : std::initializer_list<std::function<void()>> {
             [&] { library.save(QStringLiteral("a"), {}); }, [&] { library.removeShown(); } }) {
        try {
            write();
            QFAIL("a write to a library that is not open went through");
        } catch (const Store::DatabaseError &error) {
            // The exact description is compared, because the error type alone would also fit other
            // database failures.
            QCOMPARE(error.description(), Store::LibraryNotOpen);
        }
    }
}

void TestTagLibrary::aLibraryOfEarlierVersionsOpensAsItIs()
{
    // Written out here, not taken from the program's schema, so that a
    // change there cannot go unnoticed; rows as earlier versions stored
    // them (text, CR LF, never Null), and a deleted last row, whose ID the
    // table's counter must not hand out again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavix.mdb"));
    // The IDs come out as 1 table, 2 Bold, 3 the name with the quote, and 4 for the row deleted
    // again. The doubled quote in the SQL is one quote in the stored name.
    StoreFixture::run(path,
        { QStringLiteral("CREATE TABLE EditorsTable (Wordpadpath TEXT, NotepadPath TEXT, UserEditorPath TEXT, "
                         "BrowserPath TEXT)"),
            QStringLiteral("CREATE TABLE UserHTML (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, TagText TEXT)"),
            QStringLiteral("INSERT INTO EditorsTable VALUES ('/bin/wp', '', '/bin/ed', '/bin/web')"),
            QStringLiteral("INSERT INTO UserHTML (Name, TagText) VALUES ('table', '<table>\r\n</table>')"),
            QStringLiteral("INSERT INTO UserHTML (Name, TagText) VALUES ('Bold', '<b></b>')"),
            QStringLiteral("INSERT INTO UserHTML (Name, TagText) VALUES ('x'') DROP TABLE UserHTML;--', '')"),
            QStringLiteral("INSERT INTO UserHTML (Name, TagText) VALUES ('gone', '')"),
            QStringLiteral("DELETE FROM UserHTML WHERE Name = 'gone'") });
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Taken before the store first opens the file, to compare with the bytes after reading. The
    // file is closed again because the same QFile is opened once more below.
    const QByteArray before = file.readAll();
    file.close();

    const QString unset = QStringLiteral("unset");
    // A starting value that differs from all stored ones shows that each path was really read: the
    // empty NotepadPath must replace "unset" as well.
    ProgramPaths paths { unset, unset, unset, unset };
    {
        Store::Repository store { Store::Connection(path) };
        // The settings have to be read before the store is moved into the library, after which it
        // can no longer be used here.
        Store::readPathSettings(store, paths);
        TagLibrary library;
        library.open(std::move(store));
        QStringList shown;
        for (int i = 0; i < 3; ++i, library.next())
            shown.append(shownOf(library));
        // The order is by name, so Bold comes before table despite its higher ID. The last name
        // holds SQL and must come back as plain text, with its table still there.
        QCOMPARE(shown, QStringList({ "2:Bold", "1:table", "3:x') DROP TABLE UserHTML;--" }));
    }
    QCOMPARE((QStringList { paths.wordPad, paths.notepad, paths.userEditor, paths.browser }),
        QStringList({ "/bin/wp", "", "/bin/ed", "/bin/web" }));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The block above has ended, so its library and store are gone by the time the bytes are
    // compared. Opening, reading the paths and moving must not have written anything.
    QVERIFY2(file.readAll() == before, "reading the library changed the file");
    file.close();

    TagLibrary library;
    library.open(Store::Repository(Store::Connection(path)));
    // Without this step the save would rewrite Bold, the tag shown on opening, instead of adding a
    // row.
    library.showNew();
    library.save(QStringLiteral("new"), QStringLiteral("<p>"));
    // The highest ID left is 3, but 4 was already given to the deleted row, so the new tag must
    // get 5.
    QCOMPARE(shownOf(library), QStringLiteral("5:new"));
}

// This main creates no application object, so the tests here cannot count on one.
QTEST_APPLESS_MAIN(TestTagLibrary)
#include "tst_taglibrary.moc"
