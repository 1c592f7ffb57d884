// The keys-or-paste choice per window kind as the library keeps it: a
// library from before the table reads as holding none and gets the table
// with the first choice, its other tables untouched; kinds match without
// regard to case; rows the program cannot read are left out.

#include "delivery/deliveryways.h"
#include "store/deliverywaystore.h"
#include "store/repository.h"
#include "storefixture.h"

#include <QTest>

using namespace Tavix;
using namespace Tavix::Store;

namespace {

// A library as the first versions made it: no DeliveryWays table.
QString makeOldLibrary(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(DatabaseFileName);
    StoreFixture::run(path,
        { QStringLiteral("CREATE TABLE EditorsTable (Wordpadpath TEXT, NotepadPath TEXT, UserEditorPath TEXT, "
                         "BrowserPath TEXT)"),
            QStringLiteral("CREATE TABLE UserHTML (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, TagText TEXT)"),
            QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (4, 'menu', '<ul>')") });
    return path;
}

QStringList storedWays(const QString &path)
{
    QStringList texts;
    for (const auto &[kind, way] : readDeliveryWays(Repository(Connection(path))))
        texts.append(kind + u'=' + wayName(way));
    texts.sort();
    return texts;
}

} // namespace

class TestDeliveryWayStore : public QObject {
    Q_OBJECT
private slots:
    void oldLibraryGainsTheTableWithTheFirstChoice()
    {
        QTemporaryDir dir;
        const QString path = makeOldLibrary(dir);
        QVERIFY(storedWays(path).isEmpty());
        saveDeliveryWay(path, QStringLiteral("Geany"), DeliveryWay::Keys);
        QCOMPARE(storedWays(path), QStringList { "Geany=keys" });
        QCOMPARE(StoreFixture::storedTags(path), QStringList { "4:menu:<ul>" });
        // Forgetting a kind in a library without the table is no failure.
        QTemporaryDir other;
        saveDeliveryWay(makeOldLibrary(other), QStringLiteral("kate"), std::nullopt);
    }

    void aKindHasOneChoiceWhateverItsCase()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir);
        saveDeliveryWay(path, QStringLiteral("Geany"), DeliveryWay::Keys);
        saveDeliveryWay(path, QStringLiteral("geany"), DeliveryWay::Paste);
        saveDeliveryWay(path, QStringLiteral("XTerm"), DeliveryWay::Paste);
        QCOMPARE(storedWays(path), QStringList({ "XTerm=paste", "geany=paste" }));
        saveDeliveryWay(path, QStringLiteral("xterm"), std::nullopt);
        QCOMPARE(storedWays(path), QStringList { "geany=paste" });
    }

    void unreadableRowsAreLeftOut()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir,
            { QStringLiteral("INSERT INTO DeliveryWays VALUES ('kate', 'typing')"),
                QStringLiteral("INSERT INTO DeliveryWays VALUES ('gedit', 'Keys')") });
        QCOMPARE(storedWays(path), QStringList { "gedit=keys" });
    }

    void loadedChoicesDecideTheWay()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir);
        saveDeliveryWay(path, QStringLiteral("XTerm"), DeliveryWay::Paste);
        saveDeliveryWay(path, QStringLiteral("Geany"), DeliveryWay::Keys);
        DeliveryWays ways;
        loadDeliveryWays(path, ways);
        QCOMPARE(ways.wayFor(QStringLiteral("xterm")), DeliveryWay::Paste);
        QCOMPARE(ways.wayFor(QStringLiteral("GEANY")), DeliveryWay::Keys);
        QCOMPARE(ways.wayFor(QStringLiteral("kate")), DeliveryWay::Paste); // its default
        QCOMPARE(ways.chosenFor(QStringLiteral("kate")), std::nullopt);
        // A library that cannot be read leaves every default.
        DeliveryWays none;
        loadDeliveryWays(dir.filePath(QStringLiteral("missing.mdb")), none);
        QCOMPARE(none.wayFor(QStringLiteral("XTerm")), DeliveryWay::Keys);
    }

    void storingIntoAMissingFileFails()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
            saveDeliveryWay(dir.filePath(QStringLiteral("missing.mdb")), QStringLiteral("kate"), DeliveryWay::Keys));
    }
};

QTEST_GUILESS_MAIN(TestDeliveryWayStore)
#include "tst_deliverywaystore.moc"
