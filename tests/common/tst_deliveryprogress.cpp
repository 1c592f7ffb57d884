// The progress of a long delivery: what it promises.

#include "common/deliveryprogress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Tavix;

class TestDeliveryProgress : public QObject {
    Q_OBJECT
private slots:
    void promisesEscapeOnlyWhereItStops_data();
    void promisesEscapeOnlyWhereItStops();
};

void TestDeliveryProgress::promisesEscapeOnlyWhereItStops_data()
{
    QTest::addColumn<bool>("escapeStops");
    QTest::addColumn<QString>("text");
    QTest::newRow("X11") << true << QStringLiteral("Typing 9 characters into \u201cEditor\u201d (Esc stops)");
    QTest::newRow("Wayland") << false << QStringLiteral("Typing 9 characters into \u201cEditor\u201d");
}

void TestDeliveryProgress::promisesEscapeOnlyWhereItStops()
{
    QFETCH(bool, escapeStops);
    QFETCH(QString, text);
    QWidget anchor;
    DeliveryProgress progress(&anchor, escapeStops);
    progress.started(QStringLiteral("Editor"), 9);
    QStringList shown;
    for (const QLabel *label : progress.findChildren<QLabel *>())
        shown.append(label->text());
    QCOMPARE(shown, QStringList { text });
}

QTEST_MAIN(TestDeliveryProgress)
#include "tst_deliveryprogress.moc"
