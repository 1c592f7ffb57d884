// The fake input protocol as a compositor of each version offers it: a
// stand-in compositor announces org_kde_kwin_fake_input at the version a
// KWin would, and records what arrives. Before version 6 only key codes can
// go; from 6 (KWin 6.5) key symbols do, each pressed and let go.

#include "platform/kde/fakeinput.h"

#include "fake-input-server-protocol.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

using Tavix::Kde::FakeInput;

namespace {

// A compositor on its own thread that offers fake input at one version
// (none at 0) and writes down every key request, as "key 30 1" or
// "keysym 0x41 1" (pressed) and "... 0" (let go).
class FakeInputCompositor {
public:
    // Sets up the display, its socket and its global before the thread starts, so a client may
    // connect as soon as the constructor returns: its connection waits on the listening socket
    // until the loop gets to it. The socket is made under XDG_RUNTIME_DIR, which therefore has to
    // be set before.
    FakeInputCompositor(const QByteArray &socketName, std::uint32_t version)
    {
        display = wl_display_create();
        wl_display_add_socket(display, socketName.constData());
        // At 0 there is no global at all, so a client's registry never lists the interface. The
        // compositor itself goes along as the global's data and comes back in bind().
        if (version > 0)
            wl_global_create(display, &org_kde_kwin_fake_input_interface, int(version), this, bind);
        // From here on this thread alone handles the clients. A dispatch waits at most 10 ms, so
        // that the flag is looked at again even when no client speaks, and the flush sends out
        // queued events, such as the replies round trips wait for.
        loop = std::thread([this] {
            while (running) {
                wl_event_loop_dispatch(wl_display_get_event_loop(display), 10);
                wl_display_flush_clients(display);
            }
        });
    }
    // The order matters: the loop has to be over before the display is torn down, as both work on
    // the same display. Clients go first because destroying the display does not destroy them.
    ~FakeInputCompositor()
    {
        running = false;
        loop.join();
        wl_display_destroy_clients(display);
        wl_display_destroy(display);
    }

    QStringList requests()
    {
        // Written on the compositor's thread; the client's round trips have
        // put them there before this is read.
        QMutexLocker lock(&mutex);
        return received;
    }

private:
    static FakeInputCompositor &of(wl_resource *resource)
    {
        // The user data is the compositor that bind() attached to the resource. The handlers are
        // plain functions without captures, so this is their only way to it.
        return *static_cast<FakeInputCompositor *>(wl_resource_get_user_data(resource));
    }
    void note(const QString &request)
    {
        QMutexLocker lock(&mutex);
        received << request;
    }

    static void bind(wl_client *client, void *data, uint32_t version, uint32_t id)
    {
        // The version here is the one the client asked for when binding, which libwayland keeps at
        // or below the version announced.
        wl_resource *resource = wl_resource_create(client, &org_kde_kwin_fake_input_interface, int(version), id);
        // Static because libwayland keeps the pointer and not a copy, so the table has to outlive
        // this call. The entries follow the order of the fields in the generated struct, as
        // designated initialisers must.
        static const struct org_kde_kwin_fake_input_interface requests = {
            .authenticate = [](wl_client *, wl_resource *, const char *, const char *) {},
            .pointer_motion = nullptr,
            .button = nullptr,
            .axis = nullptr,
            .touch_down = nullptr,
            .touch_motion = nullptr,
            .touch_up = nullptr,
            .touch_cancel = nullptr,
            .touch_frame = nullptr,
            .pointer_motion_absolute = nullptr,
            .keyboard_key = [](wl_client *, wl_resource *r, uint32_t key,
                                uint32_t state) { of(r).note(QStringLiteral("key %1 %2").arg(key).arg(state)); },
            .destroy = [](wl_client *, wl_resource *r) { wl_resource_destroy(r); },
            .keyboard_keysym =
                [](wl_client *, wl_resource *r, uint32_t keysym, uint32_t state) {
                    // Base 16 without padding and in lower case: key symbol 65 pressed is noted as
                    // "keysym 0x41 1". The expected strings in the tests depend on this form.
                    of(r).note(QStringLiteral("keysym 0x%1 %2").arg(keysym, 0, 16).arg(state));
                },
        };
        // No destructor is given, since the resource only borrows the compositor.
        wl_resource_set_implementation(resource, &requests, data, nullptr);
    }

    wl_display *display = nullptr;
    std::thread loop;
    // Written by the destructor and read by the loop's thread, hence atomic. It is declared after
    // the thread but still set in time, because the thread starts in the constructor's body, after
    // all members are initialised.
    std::atomic<bool> running { true };
    QMutex mutex;
    QStringList received;
};

} // namespace

class TestFakeInputVersions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bindsWhatTheCompositorOffers_data();
    void bindsWhatTheCompositorOffers();
    void keySymbolsFromVersionSix();

private:
    QTemporaryDir runtime;
    int compositors = 0;
    // Counts up before use, giving "tvx-fi-1", then "tvx-fi-2", so each compositor in this run has
    // a socket name of its own.
    QByteArray nextSocket() { return "tvx-fi-" + QByteArray::number(++compositors); }
};

void TestFakeInputVersions::initTestCase()
{
    QVERIFY(runtime.isValid());
    // Client and compositor both look for sockets in this directory, so this has to be set before
    // the first of either. It also keeps the tests away from the sockets of a running session.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

void TestFakeInputVersions::bindsWhatTheCompositorOffers_data()
{
    QTest::addColumn<std::uint32_t>("offered");
    QTest::addColumn<std::uint32_t>("bound");
    QTest::newRow("KWin 5.27") << 4u << 4u;
    QTest::newRow("KWin 6 before 6.5") << 5u << 5u;
    QTest::newRow("KWin 6.5") << 6u << 6u;
    QTest::newRow("not offered") << 0u << 0u;
}

void TestFakeInputVersions::bindsWhatTheCompositorOffers()
{
    QFETCH(std::uint32_t, offered);
    QFETCH(std::uint32_t, bound);
    const QByteArray socket = nextSocket();
    FakeInputCompositor compositor(socket, offered);
    qputenv("WAYLAND_DISPLAY", socket);
    // Declared after the compositor and so destroyed before it: the client disconnects while the
    // compositor still runs.
    const std::unique_ptr<FakeInput> input = FakeInput::connect();
    QVERIFY(input);
    // A compositor without the interface still gives an object, one whose offered() is false and
    // whose version() is 0. Only the connection itself has to succeed.
    QCOMPARE(input->offered(), offered > 0);
    QCOMPARE(input->version(), bound);
    if (offered == 0)
        return;
    input->key(30, true);
    input->key(30, false);
    // Requests are merely queued until they are sent. A compositor handles one client's requests
    // in order, so once the round trip is answered both key requests have been noted.
    QVERIFY(input->roundtrip());
    QCOMPARE(compositor.requests(), (QStringList { "key 30 1", "key 30 0" }));
}

void TestFakeInputVersions::keySymbolsFromVersionSix()
{
    const QByteArray socket = nextSocket();
    FakeInputCompositor compositor(socket, 6);
    qputenv("WAYLAND_DISPLAY", socket);
    const std::unique_ptr<FakeInput> input = FakeInput::connect();
    // The null check comes first, so a failed connection ends the test here instead of being
    // dereferenced.
    QVERIFY(input && input->version() >= FakeInput::KeysymVersion);
    // Symbols for characters outside Latin-1 are 0x1000000 plus the code point, so U+263A becomes
    // 0x100263a. The letter A is simply 0x41.
    for (const xkb_keysym_t keysym : { xkb_keysym_t(XKB_KEY_A), xkb_keysym_t(0x100263a) /* ☺ */ }) {
        input->keysym(keysym, true);
        input->keysym(keysym, false);
    }
    QVERIFY(input->roundtrip());
    QCOMPARE(compositor.requests(),
        (QStringList { "keysym 0x41 1", "keysym 0x41 0", "keysym 0x100263a 1", "keysym 0x100263a 0" }));
}

QTEST_GUILESS_MAIN(TestFakeInputVersions)
#include "tst_fakeinputversions.moc"
