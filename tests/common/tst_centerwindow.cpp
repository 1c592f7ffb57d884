// The centring arithmetic, and centerWindow on a real window.

#include "common/centerwindow.h"
#include "common/twips.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace Tavix;

// Checks the centring arithmetic against a table of twip values, then centerWindow on real
// widgets. The window test builds its expected position from the same conversion functions, so it
// catches a window put in the wrong place, while the table pins down the rounding itself. A last
// test makes sure that a maximised window is not moved.
class TestCenterWindow : public QObject {
    Q_OBJECT
private slots:
    void offset_data();
    void offset();
    void centresWindow();
    void leavesMaximisedAlone();
};

void TestCenterWindow::offset_data()
{
    QTest::addColumn<double>("screen");
    QTest::addColumn<double>("window");
    QTest::addColumn<int>("expected");
    // 15360 - 6810 leaves 8550, and half of that is 4275.
    QTest::newRow("even difference") << 15360.0 << 6810.0 << 4275;
    QTest::newRow("odd difference halves toward zero") << 1001.0 << 0.0 << 500;
    QTest::newRow("half rounds to even, down") << 100.5 << 0.0 << 50; // 100.5 -> 100 -> 50
    QTest::newRow("half rounds to even, up") << 101.5 << 0.0 << 51; // 101.5 -> 102 -> 51
    QTest::newRow("window larger: negative") << 1000.0 << 1003.0 << -1; // -3 / 2 -> -1
    QTest::newRow("negative half to even") << 0.0 << 2.5 << -1; // -2.5 -> -2 -> -1
    // 65535 halves to 32767, the top of the signed 16-bit range, without clamping; 200000 would
    // give 100000 and is cut back to the same limit.
    QTest::newRow("largest in range") << 65535.0 << 0.0 << 32767;
    QTest::newRow("clamped above") << 200000.0 << 0.0 << 32767;
    QTest::newRow("clamped below") << 0.0 << 200000.0 << -32768;
}

void TestCenterWindow::offset()
{
    QFETCH(double, screen);
    QFETCH(double, window);
    QFETCH(int, expected);
    QCOMPARE(int(centerOffsetTwips(screen, window)), expected);
}

void TestCenterWindow::centresWindow()
{
    QWidget window;
    window.resize(300, 200);
    centerWindow(&window);
    const QRect screen = window.screen()->geometry();
    const double dpi = window.logicalDpiX();
    // The width goes to twips, is halved there and comes back to pixels. Those roundings can
    // differ from plain pixel halving, hence the one pixel of slack below.
    const int expectedLeft
        = Twips::toPixels(centerOffsetTwips(Twips::fromPixels(screen.width(), dpi), Twips::fromPixels(300, dpi)), dpi);
    QCOMPARE(window.pos().x(), screen.left() + expectedLeft);
    QVERIFY(qAbs(window.pos().x() - (screen.width() - 300) / 2) <= 1);
    QVERIFY(qAbs(window.pos().y() - (screen.height() - 200) / 2) <= 1);
}

void TestCenterWindow::leavesMaximisedAlone()
{
    QWidget window;
    window.resize(300, 200);
    window.move(7, 9);
    // The widget is never shown, so no window manager moves it and a changed position could only
    // come from centerWindow.
    window.setWindowState(Qt::WindowMaximized);
    centerWindow(&window);
    QCOMPARE(window.pos(), QPoint(7, 9));
}

QTEST_MAIN(TestCenterWindow)
#include "tst_centerwindow.moc"
