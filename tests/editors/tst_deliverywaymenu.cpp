// The Delivery submenu: it names the kind of the window Document Title
// points at and the way it gets; a choice there is stored in the library
// and decides how the next delivery to that kind goes.

#include "delivery/deliveryqueue.h"
#include "delivery/deliveryways.h"
#include "editors/deliverywaymenu.h"
#include "store/deliverywaystore.h"
#include "store/repository.h"
#include "store/schema.h"
#include "support/recordingdelivery.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace Tavix;

class TestDeliveryWayMenu : public QObject {
    Q_OBJECT
private slots:
    // Every test and data row gets a new folder, database, set of ways and menu, so a choice
    // stored by one cannot reach the next. m_delivery lives on, which is why its recorded ways are
    // cleared.
    void init()
    {
        m_dir.emplace();
        m_databasePath = m_dir->filePath(Store::DatabaseFileName);
        Store::createDatabaseFile(m_databasePath);
        m_delivery.kinds = { { QStringLiteral("page.html - Geany"), QStringLiteral("Geany") },
            { QStringLiteral("bash - XTerm"), QStringLiteral("XTerm") } };
        m_delivery.ways.clear();
        m_ways.emplace();
        m_editorMenu = std::make_unique<QMenu>();
        // The title and the path are passed as functions, so a test can set m_title after the menu
        // is built and the menu picks it up at its next refresh.
        m_menu = new DeliveryWayMenu(
            m_editorMenu.get(), m_delivery, *m_ways, [this] { return m_title; }, [this] { return m_databasePath; });
    }

    void namesTheKindAndItsWay_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("automatic");
        QTest::newRow("editor") << "page.html - Geany" << "&Delivery into Geany: paste" << "&Automatic (paste)";
        QTest::newRow("terminal") << "bash - XTerm" << "&Delivery into XTerm: keys" << "&Automatic (keys)";
        QTest::newRow("no such window") << "Nothing" << "&Delivery (no window has that title)" << "&Automatic";
    }

    void namesTheKindAndItsWay()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(QString, automatic);
        m_title = title;
        m_menu->refresh();
        QCOMPARE(m_menu->menu()->title(), caption);
        // A colon appears only in the captions that name a window kind, so it tells whether the
        // submenu should be enabled: yes for Geany and XTerm, no for "Nothing".
        QCOMPARE(m_menu->menu()->isEnabled(), caption.contains(u':'));
        QAction *automaticItem = m_menu->menu()->findChild<QAction *>(QStringLiteral("mnuDeliveryAutomatic"));
        QVERIFY(automaticItem);
        QCOMPARE(automaticItem->text(), automatic);
        QVERIFY(automaticItem->isChecked());
    }

    // Keys for an editor, then Automatic again: stored, used by the queue,
    // and forgotten.
    void aChoiceIsStoredAndDecidesTheNextDelivery()
    {
        m_title = QStringLiteral("page.html - Geany");
        // Emitting the signal stands in for opening the menu. No refresh() is called here, so the
        // check below also proves that opening the menu refreshes the submenu.
        m_editorMenu->aboutToShow(); // the user opens the Editor menu
        QCOMPARE(m_menu->windowKind(), QStringLiteral("Geany"));
        trigger("mnuDeliveryKeys");
        QCOMPARE(m_menu->menu()->title(), QStringLiteral("&Delivery into Geany: keys"));
        // Asked in lower case on purpose: the lookup ignores case, while the stored row keeps the
        // spelling "Geany".
        QCOMPARE(m_ways->chosenFor(QStringLiteral("geany")), std::optional(DeliveryWay::Keys));
        QCOMPARE(stored(), QStringList { "Geany=keys" });

        // In place, a delivery has run by the time enqueue() returns, so the recorded ways can be
        // compared without waiting.
        DeliveryQueue queue(m_delivery, DeliveryQueue::Threading::InPlace, nullptr, &*m_ways);
        queue.enqueue(m_title, QStringLiteral("<p>"));
        queue.enqueue(QStringLiteral("bash - XTerm"), QStringLiteral("ls"));
        // Geany gets keys through the choice just made, XTerm through its automatic way, since
        // nothing is stored for it.
        QCOMPARE(m_delivery.ways, QList<DeliveryWay>({ DeliveryWay::Keys, DeliveryWay::Keys }));

        // Automatic is not stored as a way of its own: it removes the row, and Geany falls back to
        // paste.
        trigger("mnuDeliveryAutomatic");
        QCOMPARE(m_ways->chosenFor(QStringLiteral("Geany")), std::nullopt);
        QVERIFY(stored().isEmpty());
        queue.enqueue(m_title, QStringLiteral("<p>"));
        QCOMPARE(m_delivery.ways.last(), DeliveryWay::Paste);

        // A new run reads the choice back.
        trigger("mnuDeliveryKeys");
        // Starts with no choices and is filled from the database alone, so keys can only come from
        // the stored row.
        DeliveryWays nextRun;
        Store::loadDeliveryWays(m_databasePath, nextRun);
        QCOMPARE(nextRun.wayFor(QStringLiteral("Geany")), DeliveryWay::Keys);
    }

private:
    // A failed QVERIFY leaves only this helper. The test is marked failed, but its next lines
    // still run.
    void trigger(const char *name)
    {
        QAction *item = m_menu->menu()->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY(item);
        item->trigger();
    }

    // Reads through a connection of its own, so it shows what reached the file and not what m_ways
    // holds in memory. Each row becomes text such as "Geany=keys".
    QStringList stored() const
    {
        QStringList texts;
        for (const auto &[kind, way] : Store::readDeliveryWays(Store::Repository(Store::Connection(m_databasePath))))
            texts.append(kind + u'=' + wayName(way));
        return texts;
    }

    // Optional, so that init() can replace the folder; the old one is deleted with its database.
    std::optional<QTemporaryDir> m_dir;
    QString m_databasePath;
    QString m_title;
    RecordingDelivery m_delivery;
    std::optional<DeliveryWays> m_ways;
    std::unique_ptr<QMenu> m_editorMenu;
    DeliveryWayMenu *m_menu = nullptr;
};

QTEST_MAIN(TestDeliveryWayMenu)
#include "tst_deliverywaymenu.moc"
