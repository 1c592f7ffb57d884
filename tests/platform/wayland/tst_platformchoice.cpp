// The backend choice on desktops that cannot take keys from us: a Wayland
// session without the wlroots protocols and without an X server beside it.

#include "platform/keyboarddelivery.h"
#include "platform/platformchoice.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Tavix;

namespace {

// Checks which delivery createPlatformDelivery picks for a given environment, and what
// choosePlatformBeforeQt writes to QT_QPA_PLATFORM. The environment is shared by the whole
// process, so init resets it before each test and the test then adds the variables that describe
// its desktop. No compositor, bus or X server is meant to answer, so each delivery fails, and
// mostly the detail text tells which backend was chosen. The monitor overrides nothing and leaves
// DeliveryMonitor's defaults in force.
class NeverStops final : public DeliveryMonitor { };

} // namespace

class PlatformChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init before every test function, so a DISPLAY or desktop name set by one
        // test cannot steer the choice in the next.
        qunsetenv("DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("XDG_SESSION_TYPE");
        // A compositor socket name where none listens.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // A relative name is looked up in XDG_RUNTIME_DIR, here an empty temporary directory, so
        // the connection fails even when the tests run inside a real Wayland session.
        qputenv("WAYLAND_DISPLAY", "wayland-nobody-here");
    }

    void waylandWithoutTheProtocolsFailsWithItsReason()
    {
        const std::unique_ptr<KeyboardDelivery> delivery = createPlatformDelivery();
        NeverStops monitor;
        const DeliveryResult result
            = delivery->deliver(QStringLiteral("Untitled"), QStringLiteral("<h1></h1>"), monitor);
        QCOMPARE(result.error, DeliveryError::NoDisplay);
        QCOMPARE(result.typedCharacters, 0);
        QVERIFY(result.detail.contains(QLatin1String("sway")));
        QVERIFY(delivery->windowTitles().isEmpty());
    }

    // Without the extension, every delivery says how to enable it.
    void gnomeWithoutItsExtensionSaysHowToEnableIt()
    {
        qputenv("XDG_SESSION_TYPE", "wayland");
        // The variable is a list separated by colons; GNOME has to be found as one entry of it,
        // not as the whole value.
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        // Keeps the developer's own session bus out of the test, where an enabled extension could
        // answer.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime.filePath(QStringLiteral("no-bus")).toLocal8Bit());
        const std::unique_ptr<KeyboardDelivery> delivery = createPlatformDelivery();
        NeverStops monitor;
        const DeliveryResult result
            = delivery->deliver(QStringLiteral("Untitled"), QStringLiteral("<h1></h1>"), monitor);
        QCOMPARE(result.error, DeliveryError::NoDisplay);
        QCOMPARE(result.typedCharacters, 0);
        QVERIFY(result.detail.contains(QLatin1String("gnome-extensions enable tavix@tavix.github.io")));
        QVERIFY(result.detail.contains(QLatin1String("log out and in again")));
        QVERIFY(delivery->windowTitles().isEmpty());
        choosePlatformBeforeQt();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland;xcb"));
        qunsetenv("QT_QPA_PLATFORM");
        // init does not clear this variable, so it is taken out here.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Plasma's backend, not the refusal of a desktop without the wlroots
    // protocols: it tells that no compositor answered.
    void plasmaOnWaylandGetsItsOwnBackend()
    {
        qputenv("XDG_SESSION_TYPE", "wayland");
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        const std::unique_ptr<KeyboardDelivery> delivery = createPlatformDelivery();
        NeverStops monitor;
        const DeliveryResult result
            = delivery->deliver(QStringLiteral("Untitled"), QStringLiteral("<h1></h1>"), monitor);
        QCOMPARE(result.error, DeliveryError::NoDisplay);
        // The error code is the same as for the other desktops; only this text shows that Plasma's
        // backend was at work.
        QCOMPARE(result.detail, QStringLiteral("cannot connect to the Wayland compositor"));
        QVERIFY(delivery->windowTitles().isEmpty());
        choosePlatformBeforeQt();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland;xcb"));
        qunsetenv("QT_QPA_PLATFORM");
    }

    void withAnXServerBesideItX11IsUsed()
    {
        qputenv("DISPLAY", ":4711");
        const std::unique_ptr<KeyboardDelivery> delivery = createPlatformDelivery();
        NeverStops monitor;
        QCOMPARE(delivery->deliver(QStringLiteral("Untitled"), QStringLiteral("x"), monitor).error,
            DeliveryError::NoDisplay);
    }

    void qtPlatformLeftAloneWithoutACompositor()
    {
        choosePlatformBeforeQt();
        QVERIFY(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    }

    void userChoiceOfPlatformIsKept()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        choosePlatformBeforeQt();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
    }

private:
    QTemporaryDir runtime;
};

QTEST_GUILESS_MAIN(PlatformChoiceTest)
#include "tst_platformchoice.moc"
