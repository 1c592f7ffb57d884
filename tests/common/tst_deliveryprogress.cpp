// The progress of a long delivery: where it shows, what it promises, and
// that it never becomes a window of its own where that would take the focus.

#include "common/deliveryprogress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Tavix;

// Runs a DeliveryProgress through its life, from started through its delayed appearance and a
// click on its stop button to allDone. The same checks run for both placements, as a window of its
// own and as a strip inside the anchor, and differ only in window count and geometry. A second
// test reads the label text, which mentions Esc only when the constructor was told that Esc stops
// the delivery.
class TestDeliveryProgress : public QObject {
    Q_OBJECT
private slots:
    void showsWhereItShouldAndGoes_data();
    void showsWhereItShouldAndGoes();
    void promisesEscapeOnlyWhereItStops_data();
    void promisesEscapeOnlyWhereItStops();
};

namespace {

// Counts the visible top-level widgets, each true adding 1. A progress strip inside the anchor is
// a child and does not count, which is how the tests tell the placements apart.
int visibleWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->isVisible();
    return count;
}

} // namespace

void TestDeliveryProgress::showsWhereItShouldAndGoes_data()
{
    QTest::addColumn<int>("placement");
    // The enum travels as an int, and the test casts it back.
    QTest::newRow("own window") << int(DeliveryProgress::Placement::OwnWindow);
    QTest::newRow("inside the main window") << int(DeliveryProgress::Placement::InsideAnchor);
}

void TestDeliveryProgress::showsWhereItShouldAndGoes()
{
    QFETCH(int, placement);
    const bool inside = DeliveryProgress::Placement(placement) == DeliveryProgress::Placement::InsideAnchor;
    QWidget anchor;
    anchor.resize(450, 270);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    // Declared after the anchor so that it is destroyed first; a child still attached when its
    // parent dies would be deleted by the parent, although it lives on the stack.
    DeliveryProgress progress(&anchor, DeliveryProgress::Placement(placement), false);
    QSignalSpy stop(&progress, &DeliveryProgress::stopClicked);

    progress.started(QStringLiteral("notes.html - Mousepad"), 36677);
    QVERIFY(!progress.isVisible()); // a short delivery is over before it shows
    // Keeps the event loop running until the delay has passed; a plain check here would fail.
    QTRY_VERIFY(progress.isVisible());
    QCOMPARE(progress.isWindow(), !inside);
    QCOMPARE(visibleWindows(), inside ? 1 : 2);
    if (inside) {
        QCOMPARE(progress.window(), &anchor);
        // QRect::bottom is top + height - 1, so in an anchor 270 pixels high the strip must end on
        // row 269.
        QCOMPARE(progress.geometry().bottom(), anchor.height() - 1);
        QCOMPARE(progress.width(), anchor.width());
    }
    QVERIFY(progress.testAttribute(Qt::WA_ShowWithoutActivating));

    auto *button = progress.findChild<QPushButton *>(QStringLiteral("cmdStop"));
    QVERIFY(button);
    // Clicking the button must not pull the keyboard focus to it.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(stop.size(), 1);

    progress.allDone();
    QVERIFY(!progress.isVisible());
    QCOMPARE(visibleWindows(), 1);
}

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
    DeliveryProgress progress(&anchor, DeliveryProgress::Placement::InsideAnchor, escapeStops);
    progress.started(QStringLiteral("Editor"), 9);
    QStringList shown;
    for (const QLabel *label : progress.findChildren<QLabel *>())
        shown.append(label->text());
    // Comparing the whole list also requires that there is exactly one label. The widget was never
    // shown, so started must set the text at once and not when the delay ends.
    QCOMPARE(shown, QStringList { text });
}

QTEST_MAIN(TestDeliveryProgress)
#include "tst_deliveryprogress.moc"
