// The user tag library: where each step leaves the current row, what reaches
// the file, and that a refused move is no failure.

#include "store/taglibrary.h"
#include "storefixture.h"

#include <QTest>
#include <functional>

using namespace Tavix;
using Store::TagLibrary;

namespace {

// In name order: anchor (5), banner (7), center (3).
const QStringList ThreeTags = {
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (7, 'banner', '<b>')"),
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (3, 'center', '<center>')"),
    QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (5, 'anchor', '<a>\r\n</a>')"),
};

const QString StoredRows = QStringLiteral("SELECT ID || ':' || Name || ':' || TagText FROM UserHTML ORDER BY ID");

// "id:name" of the current row, or "-" when there is none.
QString currentOf(const TagLibrary &library)
{
    const std::optional<Store::TagRow> row = library.current();
    return row ? row->id + u':' + row->name : QStringLiteral("-");
}

// Steps: first, previous, next, last, back, remove (the current row),
// add=NAME:TEXT, save=NAME:TEXT.
void run(TagLibrary &library, const QStringList &steps)
{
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
        else if (step == u"remove")
            library.remove(library.current().value().id);
        else if (step.startsWith(u"add="))
            library.add(name, text);
        else if (step.startsWith(u"save="))
            library.save(name, text);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

QStringList storedRows(const QString &path)
{
    QStringList rows;
    for (const QVariant &value : StoreFixture::column(path, StoredRows))
        rows.append(value.toString());
    return rows;
}

} // namespace

class TestTagLibrary : public QObject {
    Q_OBJECT
private slots:
    void stepsLeaveTheRightRowCurrent_data();
    void stepsLeaveTheRightRowCurrent();
    void nullFieldsReadAsEmptyText();
    void aLibraryThatIsNotOpen();
};

void TestTagLibrary::stepsLeaveTheRightRowCurrent_data()
{
    const QStringList three { "3:center:<center>", "5:anchor:<a>\r\n</a>", "7:banner:<b>" };
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("opens on the first name") << true << QStringList {} << "5:anchor" << three;
    QTest::newRow("empty: every move finds nothing")
        << false << QStringList { "first", "previous", "next", "last", "back" } << "-" << QStringList {};
    QTest::newRow("empty: add makes the first row")
        << false << QStringList { "add=first:a\r\nb" } << "1:first" << QStringList { "1:first:a\r\nb" };
    QTest::newRow("previous on the first row stays") << true << QStringList { "previous" } << "5:anchor" << three;
    QTest::newRow("next past the last row stays")
        << true << QStringList { "next", "next", "next" } << "3:center" << three;
    QTest::newRow("last, then previous") << true << QStringList { "last", "previous" } << "7:banner" << three;
    QTest::newRow("add stands on the new row")
        << true << QStringList { "add=new:<p>" } << "8:new" << three + QStringList { "8:new:<p>" };
    QTest::newRow("added rows come last")
        << true << QStringList { "add=aaa:", "first", "last" } << "8:aaa" << three + QStringList { "8:aaa:" };
    QTest::newRow("save changes the current row") << true << QStringList { "next", "save=renamed:<i>" } << "7:renamed"
                                                  << QStringList { three[0], three[1], "7:renamed:<i>" };
    QTest::newRow("step back from the first row leaves none") << true << QStringList { "back" } << "-" << three;
    QTest::newRow("remove after the first row shows the one before")
        << true << QStringList { "next", "remove" } << "5:anchor" << QStringList { three[0], three[1] };
    QTest::newRow("remove on the first row leaves none")
        << true << QStringList { "remove" } << "-" << QStringList { three[0], three[2] };
    QTest::newRow("a removed row is not reached again")
        << true << QStringList { "next", "remove", "next" } << "3:center" << QStringList { three[0], three[1] };
}

void TestTagLibrary::stepsLeaveTheRightRowCurrent()
{
    QFETCH(bool, filled);
    QFETCH(QStringList, steps);
    QFETCH(QString, current);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    const QString path = StoreFixture::makeDatabase(dir, filled ? ThreeTags : QStringList());
    TagLibrary library;
    library.open(path);
    run(library, steps);
    QCOMPARE(currentOf(library), current);
    QCOMPARE(library.hasCurrentRow(), current != u"-");
    QCOMPARE(storedRows(path), rows);
}

void TestTagLibrary::nullFieldsReadAsEmptyText()
{
    QTemporaryDir dir;
    TagLibrary library;
    library.open(StoreFixture::makeDatabase(
        dir, { QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (4, NULL, NULL)") }));
    QVERIFY(library.current() == (Store::TagRow { QStringLiteral("4"), QString(), QString() }));
}

void TestTagLibrary::aLibraryThatIsNotOpen()
{
    // Moves are ignored; writes fail with words the tab can show.
    QTemporaryDir dir;
    TagLibrary library;
    QVERIFY_THROWS_EXCEPTION(Store::DatabaseError, library.open(dir.filePath(QStringLiteral("missing.mdb"))));
    QVERIFY(!library.isOpen());
    run(library, { "first", "previous", "next", "last", "back" });
    QVERIFY(!library.current());
    for (const auto &write :
        std::initializer_list<std::function<void()>> { [&] { library.add(QStringLiteral("a"), {}); },
            [&] { library.save(QStringLiteral("a"), {}); }, [&] { library.remove(QStringLiteral("1")); } }) {
        try {
            write();
            QFAIL("a write to a library that is not open went through");
        } catch (const Store::DatabaseError &error) {
            QCOMPARE(error.description(), Store::LibraryNotOpen);
        }
    }
}

QTEST_APPLESS_MAIN(TestTagLibrary)
#include "tst_taglibrary.moc"
