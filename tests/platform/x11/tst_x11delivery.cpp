// The X11 backend on a private Xvfb: finding windows, typing exactly into a
// terminal, keyboard layouts and locks, and stopping when the focus moves.

// Qt first: Xlib's macros (None, Bool, Status) would break its headers.
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "platform/x11/x11delivery.h"

#include "platform/x11/x11connection.h"
#include "support/privatexvfb.h"
#include "platform/x11/x11keymapreader.h"
#include "platform/x11/x11pacer.h"
#include "platform/x11/x11properties.h"
#include "platform/x11/x11windows.h"
#include "platform/shared/titlematch.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

using namespace Tavix;
using namespace Tavix::X11;

namespace {

// Wait limits for programs to start and text to arrive; generous for CI.
constexpr int StartLimitMs = 15000;

bool waitFor(const std::function<bool()> &condition, int limitMs = StartLimitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The window the title names, as a delivery would choose it.
std::optional<Window> findWindowByTitle(
    X11Connection &connection, const QString &title, const std::vector<Window> &ownWindows)
{
    const std::vector<TopLevelWindow> windows = listTopLevelWindows(connection, ownWindows);
    std::vector<QString> titles;
    for (const TopLevelWindow &window : windows)
        titles.push_back(window.title);
    const qsizetype chosen = chooseByTitle(titles, title);
    if (chosen < 0)
        return std::nullopt;
    return windows[std::size_t(chosen)].window;
}

// Typing is what these tests are about: every window gets keys, whatever
// its kind (the test's own windows have none, which would mean paste).
class TypingMonitor : public DeliveryMonitor {
public:
    DeliveryWay wayFor(const QString &) override { return DeliveryWay::Keys; }
};

// A monitor that never stops the delivery.
TypingMonitor quiet;

// A window of a client of its own that answers _NET_WM_PING, as GTK
// editors do, and keeps what its keys type (Latin-1, read in order with
// the pings, under the group each key event carries). Given a number of
// answers, it hangs after them, as a busy editor does.
class PingingWindow {
public:
    explicit PingingWindow(const QByteArray &title, int answers_ = -1)
        : dpy(XOpenDisplay(nullptr))
        , answers(answers_)
    {
        window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 200, 100, 0, 0, 0);
        XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False), 8,
            PropModeReplace, reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
        Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
        XSetWMProtocols(dpy, window, &ping, 1);
        XWMHints hints {};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(dpy, window, &hints);
        XSelectInput(dpy, window, KeyPressMask);
        XMapRaised(dpy, window);
        XSync(dpy, False);
        reader = std::thread([this] { run(); });
    }
    ~PingingWindow()
    {
        done = true;
        reader.join();
        XDestroyWindow(dpy, window);
        XCloseDisplay(dpy);
    }
    QByteArray typed() const
    {
        const std::lock_guard lock(mutex);
        return text;
    }
    Window id() const { return window; }

private:
    void run()
    {
        const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        while (!done) {
            if (!XPending(dpy)) {
                QThread::msleep(1);
                continue;
            }
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
            } else if (event.type == KeyPress) {
                char buffer[8] = {};
                const int length = XLookupString(&event.xkey, buffer, sizeof buffer, nullptr, nullptr);
                const std::lock_guard lock(mutex);
                text.append(buffer, length);
            } else if (event.type == ClientMessage && event.xclient.message_type == protocols && answers != 0) {
                if (answers > 0)
                    --answers;
                // A busy editor answers late: the sender spends its time
                // waiting for answers, as it does with a real one.
                QThread::msleep(5);
                event.xclient.window = DefaultRootWindow(dpy);
                XSendEvent(
                    dpy, DefaultRootWindow(dpy), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
                XFlush(dpy);
            }
        }
    }

    Display *dpy;
    int answers; // before it hangs; all when negative
    Window window = 0;
    std::thread reader;
    std::atomic<bool> done { false };
    mutable std::mutex mutex;
    QByteArray text;
};

} // namespace

class TestX11Delivery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void findsWindowsWithoutWindowManager_data();
    void findsWindowsWithoutWindowManager();
    void findsWindowsUnderWindowManager_data();
    void findsWindowsUnderWindowManager();
    void refusesWhenNoWindowMatches();
    // Before the long texts: openbox takes a while to manage new windows
    // after them.
    void tellsWindowKinds();
    void typesExactly_data();
    void typesExactly();
    void refusesControlCharacters();
    void capsLockStaysOn();
    void latchedShiftStaysLatched();
    void heldShiftIsLetGo();
    void otherLayouts_data();
    void otherLayouts();
    void stopsWhenFocusMoves();
    void stopsWhenTheKeyboardIsGrabbed();
    void pingWaitEndsOnStop_data();
    void pingWaitEndsOnStop();
    // Before the tests that rebind keys hundreds of times: openbox takes
    // seconds to catch up with that, and manages no new window meanwhile.
    void followsLayoutSwitchedMidway_data();
    void followsLayoutSwitchedMidway();
    void arrivesWithoutPauses_data();
    void arrivesWithoutPauses();
    void repeatsNoKeyWhenTheServerStalls();
    void stopsWhenAsked_data();
    void stopsWhenAsked();
    void grabbedKeysAreNotLent_data();
    void grabbedKeysAreNotLent();
    void listsWindowTitles();
    void errorsStayWithTheirConnection();
    void listsTitlesWhileDeliveringOnAnotherThread();

private:
    bool startXvfb();
    bool startWindowManager();
    Window makeWindow(const QByteArray &title, unsigned long pid);
    void typeAndExpect(const QString &text, const QString &expected);
    void startSink();
    QByteArray sinkContents() const;

    QTemporaryDir dir;
    QProcess xvfb;
    QProcess openbox;
    QProcess xterm;
    std::unique_ptr<X11Connection> x; // the test's own connection
    QString sinkPath;
    const QString sinkTitle = QStringLiteral("Tavix Sink Terminal");
};

// Children end with the test, even when it crashes.
void dieWithParent(QProcess &process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

bool TestX11Delivery::startXvfb()
{
    dieWithParent(xvfb);
    if (!Tavix::Testing::startPrivateXvfb(xvfb, dir.filePath(QStringLiteral("display")), 100 + getpid() % 200, 399, QStringLiteral("1280x1024x24")))
        return false;
    x = X11Connection::open();
    return x != nullptr;
}

// Ready once it manages a window of ours.
bool TestX11Delivery::startWindowManager()
{
    dieWithParent(openbox);
    openbox.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    openbox.start(QStringLiteral("openbox"), {});
    const Window probe = makeWindow("Probe", 1);
    const bool managed = waitFor([&] {
        const std::vector<TopLevelWindow> windows = listTopLevelWindows(*x, {});
        return !windows.empty() && windows.back().window == probe
            && !readProperty(*x, probe, x->atom("WM_STATE"), AnyPropertyType).empty();
    });
    XDestroyWindow(x->display(), probe);
    XSync(x->display(), False);
    return managed;
}

void TestX11Delivery::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    XInitThreads(); // one test steals the focus from a thread of its own
    QVERIFY(dir.isValid());
    QVERIFY(startXvfb());
}

void TestX11Delivery::cleanupTestCase()
{
    for (QProcess *process : { &xterm, &openbox, &xvfb })
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
}

Window TestX11Delivery::makeWindow(const QByteArray &title, unsigned long pid)
{
    Display *dpy = x->display();
    const Window window = XCreateSimpleWindow(dpy, x->root(), 10, 10, 200, 100, 0, 0, 0);
    XChangeProperty(dpy, window, x->atom("_NET_WM_NAME"), x->atom("UTF8_STRING"), 8, PropModeReplace,
        reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
    XChangeProperty(dpy, window, x->atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(&pid), 1);
    XMapRaised(dpy, window);
    XSync(dpy, False);
    return window;
}

// Titles are created bottom to top; the row names the one that must be found.
void addFindRows()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("expected"); // index into the windows below, -1 for none

    QTest::newRow("exact, any case") << "report - editor" << 1;
    QTest::newRow("exact beats a higher prefix") << "Notes" << 2;
    QTest::newRow("prefix") << "Report" << 1;
    QTest::newRow("highest of equal titles") << "Twin" << 4;
    QTest::newRow("our own window is never taken") << "Own Window" << -1;
    QTest::newRow("no such window") << "Nothing Like It" << -1;
}

const QList<QByteArray> findTitles = { "Twin", "Report - Editor", "Notes", "Notes - Longer", "twin", "Own Window" };

void TestX11Delivery::findsWindowsWithoutWindowManager_data() { addFindRows(); }
void TestX11Delivery::findsWindowsUnderWindowManager_data() { addFindRows(); }

// The windows of findTitles, destroyed when the row ends however it ends.
struct FindWindows {
    FindWindows(X11Connection &connection, const std::function<Window(const QByteArray &, unsigned long)> &make)
        : x(connection)
    {
        for (const QByteArray &name : findTitles)
            all.push_back(make(name, name == "Own Window" ? static_cast<unsigned long>(getpid()) : 1ul));
    }
    ~FindWindows()
    {
        for (Window window : all)
            XDestroyWindow(x.display(), window);
        XSync(x.display(), False);
    }
    // What the lookup may see, bottom to top: all but ours.
    std::vector<Window> others() const { return { all.begin(), all.end() - 1 }; }

    X11Connection &x;
    std::vector<Window> all;
};

void TestX11Delivery::findsWindowsWithoutWindowManager()
{
    QFETCH(QString, title);
    QFETCH(int, expected);
    const FindWindows windows(*x, [this](const QByteArray &name, unsigned long pid) { return makeWindow(name, pid); });
    const std::optional<Window> found = findWindowByTitle(*x, title, {});
    QCOMPARE(found.value_or(0), expected < 0 ? Window(0) : windows.all[std::size_t(expected)]);
}

void TestX11Delivery::findsWindowsUnderWindowManager()
{
    if (openbox.state() == QProcess::NotRunning)
        QVERIFY(startWindowManager());
    QFETCH(QString, title);
    QFETCH(int, expected);
    const FindWindows windows(*x, [this](const QByteArray &name, unsigned long pid) { return makeWindow(name, pid); });
    // Managed once the window manager lists exactly them.
    QVERIFY(waitFor([&] {
        std::vector<Window> listed;
        for (const TopLevelWindow &window : listTopLevelWindows(*x, {}))
            listed.push_back(window.window);
        return listed == windows.others();
    }));
    const std::optional<Window> found = findWindowByTitle(*x, title, {});
    QCOMPARE(found.value_or(0), expected < 0 ? Window(0) : windows.all[std::size_t(expected)]);
}

void TestX11Delivery::refusesWhenNoWindowMatches()
{
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    const DeliveryResult result
        = delivery.deliver(QStringLiteral("No Window Is Called This"), QStringLiteral("abc"), quiet);
    QCOMPARE(int(result.error), int(DeliveryError::WindowNotFound));
    QCOMPARE(result.typedCharacters, 0);
}

QByteArray TestX11Delivery::sinkContents() const
{
    QFile file(sinkPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestX11Delivery::startSink()
{
    if (xterm.state() == QProcess::NotRunning) {
        if (openbox.state() == QProcess::NotRunning)
            QVERIFY(startWindowManager());
        sinkPath = dir.filePath(QStringLiteral("sink.txt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        xterm.setProcessEnvironment(env);
        dieWithParent(xterm);
        xterm.start(QStringLiteral("xterm"),
            { QStringLiteral("-u8"), QStringLiteral("-T"), sinkTitle, QStringLiteral("-e"), QStringLiteral("sh"),
                QStringLiteral("-c"), QStringLiteral("stty raw -echo; exec cat > '%1'").arg(sinkPath) });
        QVERIFY(waitFor([&] { return findWindowByTitle(*x, sinkTitle, {}).has_value() && QFile::exists(sinkPath); }));
    }
}

// Types into a terminal that copies its raw input into a file: every byte
// the keys produce lands there unchanged (Enter as CR).
void TestX11Delivery::typeAndExpect(const QString &text, const QString &expected)
{
    startSink();
    const qsizetype before = sinkContents().size();
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    const DeliveryResult result = delivery.deliver(sinkTitle, text, quiet);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    QCOMPARE(result.typedCharacters, text.size());
    const QByteArray wanted = expected.toUtf8();
    waitFor([&] { return sinkContents().size() >= before + wanted.size(); });
    QCOMPARE(QString::fromUtf8(sinkContents().mid(before)), expected);
}

void TestX11Delivery::typesExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QString ascii;
    for (char c = ' '; c <= '~'; ++c)
        ascii += QLatin1Char(c);
    QTest::newRow("printable ASCII") << ascii << ascii;
    const QString unicode = QStringLiteral("é ß € — “quoted” ‘x’ ñ Ω 中文 😀 …");
    QTest::newRow("Unicode") << unicode << unicode;
    QTest::newRow("CR, LF, CR LF and Tab") << "a\rb\nc\r\nd\te\r\r\n"
                                           << "a\rb\rc\rd\te\r\r";
}

void TestX11Delivery::typesExactly()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    typeAndExpect(text, expected);
}

// Refused whole, before anything is typed: the terminal gets nothing, not
// the text with a gap.
void TestX11Delivery::refusesControlCharacters()
{
    startSink();
    const QByteArray before = sinkContents();
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    const DeliveryResult result = delivery.deliver(sinkTitle, QStringLiteral("ring \u0007 bell"), quiet);
    QCOMPARE(int(result.error), int(DeliveryError::TextRefused));
    QCOMPARE(result.typedCharacters, 0);
    QVERIFY2(result.detail.contains(QLatin1String("U+0007 at position 6")), qPrintable(result.detail));
    typeAndExpect(QStringLiteral("after"), QStringLiteral("after"));
    QCOMPARE(sinkContents(), before + "after");
}

void TestX11Delivery::capsLockStaysOn()
{
    XkbLockModifiers(x->display(), XkbUseCoreKbd, LockMask, LockMask);
    XSync(x->display(), False);
    typeAndExpect(QStringLiteral("Mixed Case Text 1!"), QStringLiteral("Mixed Case Text 1!"));
    XkbStateRec state {};
    XkbGetState(x->display(), XkbUseCoreKbd, &state);
    XkbLockModifiers(x->display(), XkbUseCoreKbd, LockMask, 0);
    XSync(x->display(), False);
    QCOMPARE(state.locked_mods & LockMask, unsigned(LockMask));
}

void TestX11Delivery::latchedShiftStaysLatched()
{
    // A sticky Shift the user pressed just before: it must neither turn the
    // first letter nor be lost; it still waits for the user's next key.
    XkbLatchModifiers(x->display(), XkbUseCoreKbd, ShiftMask, ShiftMask);
    XSync(x->display(), False);
    typeAndExpect(QStringLiteral("lower case"), QStringLiteral("lower case"));
    XkbStateRec state {};
    XkbGetState(x->display(), XkbUseCoreKbd, &state);
    XkbLatchModifiers(x->display(), XkbUseCoreKbd, ShiftMask, 0);
    XSync(x->display(), False);
    QCOMPARE(state.latched_mods & ShiftMask, unsigned(ShiftMask));
}

void TestX11Delivery::heldShiftIsLetGo()
{
    // The user still holds Shift when the delivery starts and never lets go.
    const KeyCode shift = XKeysymToKeycode(x->display(), XK_Shift_L);
    XTestFakeKeyEvent(x->display(), shift, True, CurrentTime);
    XSync(x->display(), False);
    typeAndExpect(QStringLiteral("lower case"), QStringLiteral("lower case"));
}

void TestX11Delivery::otherLayouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("text");

    QTest::newRow("de") << "de" << 0 << QStringLiteral("zy@€{}[]\\|~^`´ßäÖ<>'\"");
    QString ascii;
    for (char c = ' '; c <= '~'; ++c)
        ascii += QLatin1Char(c);
    QTest::newRow("fr (dead circumflex and grave)") << "fr" << 0 << ascii;
    QTest::newRow("gb") << "gb" << 0 << ascii + QStringLiteral("£¬");
    QTest::newRow("dvorak") << "us(dvorak)" << 0 << ascii;
    QTest::newRow("us,ru with ru active") << "us,ru" << 1 << QStringLiteral("hello привет ЁЖ ,.;/?");
}

void TestX11Delivery::otherLayouts()
{
    QFETCH(QString, layout);
    QFETCH(int, group);
    QFETCH(QString, text);
    const auto setLayout = [](const QString &name) {
        return QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), name }) == 0;
    };
    QVERIFY(setLayout(layout));
    XkbLockGroup(x->display(), XkbUseCoreKbd, unsigned(group));
    XSync(x->display(), False);
    typeAndExpect(text, text);
    XkbStateRec state {};
    XkbGetState(x->display(), XkbUseCoreKbd, &state);
    QVERIFY(setLayout(QStringLiteral("us")));
    QCOMPARE(int(state.locked_group), group);
}

void TestX11Delivery::stopsWhenFocusMoves()
{
    typeAndExpect(QString(), QString()); // the terminal is up and in front
    const Window elsewhere = makeWindow("Focus Thief", 1);
    QVERIFY(waitFor([&] {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(x->display(), elsewhere, &attributes) && attributes.map_state == IsViewable;
    }));
    const QByteArray start = sinkContents();
    // A text long enough to be under way when the focus is taken.
    const QString text = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz").repeated(3000);
    std::thread thief([&] {
        waitFor([&] { return sinkContents().size() > start.size() + 2000; });
        Display *dpy = XOpenDisplay(nullptr);
        XSetInputFocus(dpy, elsewhere, RevertToParent, CurrentTime);
        XCloseDisplay(dpy);
    });
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    const DeliveryResult result = delivery.deliver(sinkTitle, text, quiet);
    thief.join();
    QCOMPARE(int(result.error), int(DeliveryError::TypingFailed));
    QVERIFY(result.typedCharacters > 0 && result.typedCharacters < text.size());
    // What arrived is the start of the text, at least as much as reported.
    QTRY_VERIFY_WITH_TIMEOUT(sinkContents().size() >= start.size() + result.typedCharacters, StartLimitMs);
    const QByteArray arrived = sinkContents().mid(start.size());
    QVERIFY(text.toLatin1().startsWith(arrived));
    char keys[32] = {};
    XQueryKeymap(x->display(), keys);
    QCOMPARE(QByteArray(keys, 32), QByteArray(32, '\0'));
    XDestroyWindow(x->display(), elsewhere);
}

// A screen locker grabs the keyboard and leaves the focus where it was:
// the keys after it would go into its password box, each Enter a failed
// login. Typing ends at the next check; the locker gets at most the batch
// under way.
void TestX11Delivery::stopsWhenTheKeyboardIsGrabbed()
{
    typeAndExpect(QString(), QString()); // the terminal is up and in front
    const QByteArray start = sinkContents();
    const QString text = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz\n").repeated(3000);
    std::atomic<bool> delivered = false;
    std::atomic<int> keysToLocker = 0;
    std::atomic<int> grabResult = -1;
    std::thread locker([&] {
        waitFor([&] { return sinkContents().size() > start.size() + 2000; });
        Display *dpy = XOpenDisplay(nullptr);
        const Window root = DefaultRootWindow(dpy);
        // The delivery's own look for a grab holds the keyboard for a moment
        // before each batch: a locker meeting it tries again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        do
            grabResult = XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        while (grabResult == AlreadyGrabbed && std::chrono::steady_clock::now() < deadline);
        XSync(dpy, False);
        while (!delivered) {
            while (XPending(dpy)) {
                XEvent event;
                XNextEvent(dpy, &event);
                if (event.type == KeyPress)
                    ++keysToLocker;
            }
            QThread::msleep(5);
        }
        XSync(dpy, False);
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == KeyPress)
                ++keysToLocker;
        }
        XUngrabKeyboard(dpy, CurrentTime);
        XCloseDisplay(dpy);
    });
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    const DeliveryResult result = delivery.deliver(sinkTitle, text, quiet);
    delivered = true;
    locker.join();
    QCOMPARE(grabResult.load(), GrabSuccess);
    QCOMPARE(int(result.error), int(DeliveryError::TypingFailed));
    QVERIFY(result.typedCharacters > 0 && result.typedCharacters < text.size());
    QVERIFY2(keysToLocker < 300, qPrintable(QString::number(keysToLocker)));
    // The focus never moved: what reached the terminal is the start of the
    // text, and no more than reported plus the batch the locker took.
    const QByteArray arrived = sinkContents().mid(start.size());
    QVERIFY(QString(text).replace(u'\n', u'\r').toLatin1().startsWith(arrived));
    char keys[32] = {};
    XQueryKeymap(x->display(), keys);
    QCOMPARE(QByteArray(keys, 32), QByteArray(32, '\0'));
}

void TestX11Delivery::pingWaitEndsOnStop_data()
{
    QTest::addColumn<int>("answers");
    QTest::addColumn<bool>("stopAsked");
    QTest::addColumn<int>("verdict");
    QTest::newRow("window reads on") << -1 << false << int(KeyPacer::Verdict::Go);
    // Without Stop the wait would last until the window is given up on.
    QTest::newRow("window hangs, Stop asked") << 1 << true << int(KeyPacer::Verdict::Stopped);
}

// Runs of keys wait for the answer to the ping behind the ones in flight;
// a window that hangs keeps them waiting, and the user's Stop ends that.
void TestX11Delivery::pingWaitEndsOnStop()
{
    QFETCH(int, answers);
    QFETCH(bool, stopAsked);
    QFETCH(int, verdict);
    const QString title = QStringLiteral("Tavix Hanging Window");
    const PingingWindow window(title.toUtf8(), answers);
    QVERIFY(waitFor([&] { return findWindowByTitle(*x, title, {}).has_value(); }));
    TargetPacer pacer(*x, window.id());
    const StopProbe never = [] { return false; };
    // Three runs in flight, then a wait for the first one's answer.
    for (int run = 0; run < 4; ++run) {
        QCOMPARE(int(pacer.ready(1, never)), int(KeyPacer::Verdict::Go));
        pacer.sent(1);
    }
    // The answer awaited now is the second one's.
    QCOMPARE(int(pacer.ready(1, [&] { return stopAsked; })), verdict);
}

void TestX11Delivery::followsLayoutSwitchedMidway_data()
{
    QTest::addColumn<bool>("answersPings");
    // Typing is paced by the server alone for the terminal, by the answers
    // to pings for the other: the switch must be seen either way.
    QTest::newRow("terminal, no pings") << false;
    QTest::newRow("window answering pings") << true;
}

void TestX11Delivery::followsLayoutSwitchedMidway()
{
    QFETCH(bool, answersPings);
    // z and y trade places between us and de: typed on a stale plan after the
    // user switches to de, every later z and y would come out swapped.
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), QStringLiteral("us,de") }), 0);
    XkbLockGroup(x->display(), XkbUseCoreKbd, 0);
    XSync(x->display(), False);
    typeAndExpect(QString(), QString());
    std::unique_ptr<PingingWindow> pinging;
    QString title = sinkTitle;
    const QByteArray start = sinkContents();
    std::function<QByteArray()> arrivedSoFar = [&] { return sinkContents().mid(start.size()); };
    if (answersPings) {
        title = QStringLiteral("Tavix Pinging Window");
        pinging = std::make_unique<PingingWindow>(title.toUtf8());
        QVERIFY(waitFor([&] { return findWindowByTitle(*x, title, {}).has_value(); }));
        arrivedSoFar = [&] { return pinging->typed(); };
    }
    const QString text = QStringLiteral("zy").repeated(20000);
    std::thread user([&] {
        waitFor([&] { return arrivedSoFar().size() > 2000; });
        Display *dpy = XOpenDisplay(nullptr);
        XkbLockGroup(dpy, XkbUseCoreKbd, 1);
        XSync(dpy, False);
        XCloseDisplay(dpy);
    });
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    const DeliveryResult result = delivery.deliver(title, text, quiet);
    user.join();
    XkbStateRec state {};
    XkbGetState(x->display(), XkbUseCoreKbd, &state);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    QTRY_VERIFY_WITH_TIMEOUT(arrivedSoFar().size() >= text.size(), StartLimitMs);
    const QByteArray arrived = arrivedSoFar();
    // Group 1 would stay locked on the one-group layout after it, where a
    // change of the keyboard map brings it back to 0.
    XkbLockGroup(x->display(), XkbUseCoreKbd, 0);
    XSync(x->display(), False);
    QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), QStringLiteral("us") });
    QCOMPARE(arrived.size(), text.size());
    // Keys already on their way when the switch came may turn; nothing after.
    qsizetype wrong = 0;
    for (qsizetype i = 0; i < arrived.size(); ++i)
        wrong += arrived[i] != text[i].toLatin1();
    QVERIFY2(wrong <= 200, qPrintable(QString::number(wrong)));
    QVERIFY(arrived.endsWith(text.right(text.size() / 2).toLatin1()));
    QCOMPARE(int(state.locked_group), 1); // the user's choice stands
}

// The whole keyboard map with the locked group and modifiers, as text.
QByteArray keyboardDump()
{
    QProcess xkbcomp;
    xkbcomp.start(QStringLiteral("xkbcomp"),
        { QStringLiteral("-xkb"), QString::fromLocal8Bit(qgetenv("DISPLAY")), QStringLiteral("-") });
    xkbcomp.waitForFinished();
    Display *dpy = XOpenDisplay(nullptr);
    XkbStateRec state {};
    XkbGetState(dpy, XkbUseCoreKbd, &state);
    XkbDescPtr controls = XkbAllocKeyboard();
    XkbGetControls(dpy, XkbControlsEnabledMask, controls);
    const bool repeats = controls->ctrls && (controls->ctrls->enabled_ctrls & XkbRepeatKeysMask);
    XkbFreeKeyboard(controls, 0, True);
    XCloseDisplay(dpy);
    return xkbcomp.readAllStandardOutput()
        + QByteArray("\nlocked group %1, locked modifiers %2, latched %3, keys repeat %4\n")
              .replace("%1", QByteArray::number(state.locked_group))
              .replace("%2", QByteArray::number(state.locked_mods))
              .replace("%3", QByteArray::number(state.latched_mods))
              .replace("%4", repeats ? "yes" : "no");
}

// Random text over an alphabet, the same on every run.
QString randomText(const QString &alphabet, int length, quint32 seed)
{
    QRandomGenerator generator(seed);
    QList<uint> points = alphabet.toUcs4();
    QString text;
    for (int i = 0; i < length; ++i) {
        const char32_t point = points[generator.bounded(int(points.size()))];
        text += QString::fromUcs4(&point, 1);
    }
    return text;
}

// A delivery on a thread of its own, so that the test can act meanwhile.
struct DeliveryOnThread {
    DeliveryOnThread(const QString &title, const QString &text)
        : thread([this, title, text] {
            DesktopDelivery delivery { std::make_unique<X11Backend>() };
            result = delivery.deliver(title, text, quiet);
            finished = true;
        })
    {
    }
    DeliveryResult join()
    {
        thread.join();
        return result;
    }

    DeliveryResult result;
    std::atomic<bool> finished { false };
    std::thread thread; // last, so that it starts once the rest is ready
};

QString printableAscii()
{
    QString ascii;
    for (char c = ' '; c <= '~'; ++c)
        ascii += QLatin1Char(c);
    return ascii;
}

void TestX11Delivery::arrivesWithoutPauses_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("text");

    // ^ and ` are dead keys on de and fr: they need keys of their own.
    QTest::newRow("ASCII on de") << "de" << randomText(printableAscii(), 2000, 1);
    QTest::newRow("ASCII on fr") << "fr" << randomText(printableAscii(), 2000, 2);
    // Far more distinct characters than spare keycodes: the keys are bound
    // again and again, each time only once the terminal has used them.
    QString many = QStringLiteral("½±×÷°µ¿¡«»€–😀🎉");
    for (char32_t point = 0x4e00; point < 0x4e00 + 240; ++point)
        many += QString::fromUcs4(&point, 1);
    for (char32_t point = 0xc0; point < 0x100; ++point)
        many += QString::fromUcs4(&point, 1);
    QTest::newRow("Unicode beyond the spare keys, us") << "us" << randomText(many, 5000, 3);
    QTest::newRow("Unicode and ASCII, ru") << "ru" << randomText(many + printableAscii(), 3000, 4);
}

// Everything arrives exactly, and the terminal never waits long for its next
// character while some remain: keys come well within half a second of each
// other, and 1.5 s leaves room for a loaded machine.
constexpr qint64 MaxPauseMs = 1500;
void TestX11Delivery::arrivesWithoutPauses()
{
    QFETCH(QString, layout);
    QFETCH(QString, text);
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), layout }), 0);
    startSink();
    const QByteArray keyboard = keyboardDump();
    const QByteArray expected = text.toUtf8();
    const qsizetype before = sinkContents().size();
    DeliveryOnThread typing(sinkTitle, text);
    // The arrivals, watched from the first character to the last.
    QElapsedTimer clock;
    clock.start();
    qint64 lastGrowth = -1, longestGap = 0;
    qsizetype seen = before;
    while (seen < before + expected.size() && clock.elapsed() < 120000) {
        const qsizetype now = QFileInfo(sinkPath).size();
        if (now != seen) {
            if (lastGrowth >= 0)
                longestGap = std::max(longestGap, clock.elapsed() - lastGrowth);
            lastGrowth = clock.elapsed();
            seen = now;
        } else if (typing.finished && clock.elapsed() - lastGrowth > 10000) {
            break;
        }
        QThread::msleep(2);
    }
    const DeliveryResult result = typing.join();
    const QByteArray keyboardAfter = keyboardDump();
    QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), QStringLiteral("us") });
    QCOMPARE(keyboardAfter, keyboard);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    const QString arrived = QString::fromUtf8(sinkContents().mid(before));
    qsizetype same = 0;
    while (same < arrived.size() && same < text.size() && arrived[same] == text[same])
        ++same;
    QVERIFY2(arrived == text,
        qPrintable(QStringLiteral("first difference at %1 of %2: got \"%3\", expected \"%4\"")
                       .arg(same)
                       .arg(text.size())
                       .arg(arrived.mid(same, 12), text.mid(same, 12))));
    qInfo("longest pause between arrivals: %lld ms", static_cast<long long>(longestGap));
    // A loaded machine stretches every pause, so the bound has room for that;
    // a delivery that waits on something (a missed event, a timeout) does not
    // fit in it.
    QVERIFY2(longestGap < MaxPauseMs,
        qPrintable(QStringLiteral("the terminal waited %1 ms for its next character").arg(longestGap)));
}

// The X server stopped now and then for a moment, as on a loaded machine: a
// key whose press it handled before the pause and whose release after would
// repeat once the repeat delay had passed. A short delay and many pauses make
// that all but certain where keys repeat while typing.
void TestX11Delivery::repeatsNoKeyWhenTheServerStalls()
{
    startSink();
    Display *dpy = x->display();
    unsigned delay = 0, interval = 0;
    QVERIFY(XkbGetAutoRepeatRate(dpy, XkbUseCoreKbd, &delay, &interval));
    XkbSetAutoRepeatRate(dpy, XkbUseCoreKbd, 20, 20);
    XSync(dpy, False);
    const QByteArray keyboard = keyboardDump();
    const QString text = randomText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 20000, 6);
    const qsizetype before = sinkContents().size();
    DeliveryOnThread typing(sinkTitle, text);
    const pid_t server = pid_t(xvfb.processId());
    for (int pause = 0; pause < 20 && !typing.finished; ++pause) {
        QThread::msleep(30);
        kill(server, SIGSTOP);
        QThread::msleep(50);
        kill(server, SIGCONT);
    }
    const DeliveryResult result = typing.join();
    const QByteArray keyboardAfter = keyboardDump();
    XkbSetAutoRepeatRate(dpy, XkbUseCoreKbd, delay, interval);
    XSync(dpy, False);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    QCOMPARE(keyboardAfter, keyboard);
    waitFor([&] { return sinkContents().size() >= before + text.size(); });
    QThread::msleep(200); // a repeat would come after the last key
    const QByteArray arrived = sinkContents().mid(before);
    QCOMPARE(arrived.size(), text.size());
    QCOMPARE(arrived, text.toLatin1());
}

// Stops after the batch under way, with no key left down and the keyboard
// map as it was.
class StopAfter final : public TypingMonitor {
public:
    explicit StopAfter(qsizetype limit_)
        : limit(limit_)
    {
    }
    void progressed(qsizetype typed) override
    {
        reached = std::max(reached, typed);
        ++reports;
    }
    bool stopRequested() override { return reached >= limit; }
    qsizetype limit;
    qsizetype reached = 0;
    int reports = 0;
};

void TestX11Delivery::stopsWhenAsked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("stopAt");

    QTest::newRow("ASCII") << QStringLiteral("<td></td>\r").repeated(2000) << qsizetype(3000);
    QTest::newRow("Unicode") << QStringLiteral("é€中😀½").repeated(1000) << qsizetype(1000);
    // More missing characters than keycodes without symbols: keys with
    // vendor symbols are lent, and must be back as they were after Stop.
    QString lent;
    for (char32_t point = 0x4e00; point < 0x4e00 + 60; ++point)
        lent += QString::fromUcs4(&point, 1);
    QTest::newRow("Unicode on lent keys") << lent.repeated(40) << qsizetype(1000);
}

void TestX11Delivery::stopsWhenAsked()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, stopAt);
    startSink();
    const QByteArray before = keyboardDump();
    StopAfter monitor(stopAt);
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    const DeliveryResult result = delivery.deliver(sinkTitle, text, monitor);
    QVERIFY(result.ok());
    QVERIFY(result.stopped);
    QVERIFY(monitor.reports > 1);
    // Within one batch of the request, and all of it reported.
    QVERIFY2(result.typedCharacters >= stopAt && result.typedCharacters < stopAt + 200,
        qPrintable(QString::number(result.typedCharacters)));
    char keys[32] = {};
    XQueryKeymap(x->display(), keys);
    QCOMPARE(QByteArray(keys, 32), QByteArray(32, '\0'));
    QCOMPARE(keyboardDump(), before);
}

void TestX11Delivery::grabbedKeysAreNotLent_data()
{
    QTest::addColumn<bool>("xinput2");
    QTest::newRow("core grab") << false;
    QTest::newRow("XInput 2 grab") << true;
}

// A desktop's hotkey on a vendor key (a volume key, say) keeps working and
// its presses never carry our characters: the key is not lent. Were it
// lent, the grab would swallow its character.
void TestX11Delivery::grabbedKeysAreNotLent()
{
    QFETCH(bool, xinput2);
    startSink();
    const std::optional<KeymapModel> keymap = readKeymap(x->display());
    QVERIFY(keymap && !keymap->borrowableKeycodes.empty());
    Display *hotkeys = XOpenDisplay(nullptr);
    const Window root = DefaultRootWindow(hotkeys);
    // The first key that would be lent, and one in the middle.
    const std::vector<int> grabbed
        = { keymap->borrowableKeycodes.front(), keymap->borrowableKeycodes[keymap->borrowableKeycodes.size() / 2] };
    for (int keycode : grabbed) {
        if (xinput2) {
            unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(bits, XI_KeyPress);
            XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
            XIGrabModifiers modifiers { int(XIAnyModifier), 0 };
            QCOMPARE(XIGrabKeycode(hotkeys, XIAllMasterDevices, keycode, root, XIGrabModeAsync, XIGrabModeAsync, False,
                         &mask, 1, &modifiers),
                0);
        } else {
            XGrabKey(hotkeys, keycode, AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
        }
    }
    XSync(hotkeys, False);
    const QByteArray before = keyboardDump();
    // As many missing characters as there are spare and lendable keys, in
    // turn, so that every key that may be lent is.
    QString text;
    const std::size_t pool = keymap->spareKeycodes.size() + keymap->borrowableKeycodes.size();
    for (char32_t point = 0x4e00; point < 0x4e00 + pool; ++point)
        text += QString::fromUcs4(&point, 1);
    typeAndExpect(text.repeated(3), text.repeated(3));
    const QByteArray after = keyboardDump();
    XCloseDisplay(hotkeys);
    QCOMPARE(after, before);
}

void TestX11Delivery::listsWindowTitles()
{
    startSink();
    const Window own = makeWindow("Own Listed Window", static_cast<unsigned long>(getpid()));
    const Window hidden = makeWindow("Hidden Window", 1);
    XUnmapWindow(x->display(), hidden);
    XSync(x->display(), False);
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    QStringList titles;
    QVERIFY(waitFor([&] {
        titles = delivery.windowTitles();
        return titles.contains(sinkTitle);
    }));
    QVERIFY(!titles.contains(QStringLiteral("Own Listed Window")));
    QVERIFY(!titles.contains(QStringLiteral("Hidden Window")));
    QVERIFY(!titles.contains(QString()));
    XDestroyWindow(x->display(), own);
    XDestroyWindow(x->display(), hidden);
    XSync(x->display(), False);
}

// The kind is WM_CLASS's class, which decides between paste and keys.
void TestX11Delivery::tellsWindowKinds()
{
    startSink();
    const Window classed = makeWindow("Classed Window", 1);
    XClassHint hint { const_cast<char *>("geany"), const_cast<char *>("Geany") };
    XSetClassHint(x->display(), classed, &hint);
    const Window plain = makeWindow("Plain Window", 1);
    XSync(x->display(), False);
    DesktopDelivery delivery { std::make_unique<X11Backend>() };
    QVERIFY(waitFor([&] { return delivery.windowKind(QStringLiteral("Classed Window")) == QLatin1String("Geany"); }));
    QCOMPARE(delivery.windowKind(sinkTitle), QStringLiteral("XTerm"));
    QCOMPARE(delivery.windowKind(QStringLiteral("Plain Window")), QString());
    XDestroyWindow(x->display(), classed);
    XDestroyWindow(x->display(), plain);
    XSync(x->display(), False);
}

// The test's own connection closed for a while: then Xlib's default error
// handler, which ends the process, is what lies under the backend's. A bare
// connection keeps the server from resetting without clients meanwhile.
struct WithoutOwnConnection {
    explicit WithoutOwnConnection(std::unique_ptr<X11Connection> &x_)
        : x(x_)
        , keepServer(XOpenDisplay(nullptr))
    {
        x.reset();
    }
    ~WithoutOwnConnection()
    {
        x = X11Connection::open();
        if (keepServer)
            XCloseDisplay(keepServer);
    }
    std::unique_ptr<X11Connection> &x;
    Display *keepServer;
};

// Connections closed in any order, on any thread: an expected error (a
// window that has gone) stays with the connection that caused it and never
// reaches Xlib's default handler, which would end the process.
void TestX11Delivery::errorsStayWithTheirConnection()
{
    const WithoutOwnConnection alone(x);

    std::unique_ptr<X11Connection> first = X11Connection::open();
    std::unique_ptr<X11Connection> second = X11Connection::open();
    QVERIFY(first && second);
    const Window gone = XCreateSimpleWindow(second->display(), second->root(), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(second->display(), gone);
    XSync(second->display(), False);
    first.reset(); // the older one goes first
    XMapWindow(second->display(), gone);
    QCOMPARE(second->takeError(), int(BadWindow));
    QCOMPARE(second->takeError(), 0);

    std::atomic<int> misplaced { 0 };
    const auto provoke = [&] {
        for (int i = 0; i < 300; ++i) {
            const std::unique_ptr<X11Connection> connection = X11Connection::open();
            XMapWindow(connection->display(), gone);
            misplaced += connection->takeError() != BadWindow;
            misplaced += connection->takeError() != 0;
        }
    };
    std::thread other(provoke);
    provoke();
    other.join();
    QCOMPARE(misplaced.load(), 0);
}

// The window lists the titles on every key typed into Document Title while
// a delivery types on the worker, and windows come and go meanwhile.
void TestX11Delivery::listsTitlesWhileDeliveringOnAnotherThread()
{
    typeAndExpect(QString(), QString()); // the terminal is up
    const WithoutOwnConnection alone(x);
    std::atomic<bool> done { false };
    std::atomic<int> listings { 0 }, incomplete { 0 }, churned { 0 };
    // Managed windows that appear and vanish while the titles are read;
    // they take no input, so the focus stays in the terminal.
    std::thread churn([&] {
        Display *dpy = XOpenDisplay(nullptr);
        const Atom userTime = XInternAtom(dpy, "_NET_WM_USER_TIME", False);
        while (!done) {
            std::vector<Window> windows;
            for (int i = 0; i < 10; ++i) {
                const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), i, i, 40, 40, 0, 0, 0);
                XStoreName(dpy, window, "Fleeting");
                XWMHints hints {};
                hints.flags = InputHint;
                hints.input = False;
                XSetWMHints(dpy, window, &hints);
                const unsigned long never = 0;
                XChangeProperty(dpy, window, userTime, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&never), 1);
                XMapWindow(dpy, window);
                windows.push_back(window);
            }
            XSync(dpy, False);
            QThread::msleep(30);
            for (Window window : windows)
                XDestroyWindow(dpy, window);
            XSync(dpy, False);
            ++churned;
        }
        XCloseDisplay(dpy);
    });
    std::thread lister([&] {
        DesktopDelivery delivery { std::make_unique<X11Backend>() };
        while (!done) {
            incomplete += !delivery.windowTitles().contains(sinkTitle);
            ++listings;
        }
    });
    struct Join {
        std::atomic<bool> &done;
        std::thread &churn, &lister;
        ~Join()
        {
            done = true;
            churn.join();
            lister.join();
        }
    } const join { done, churn, lister };

    const QString text = QStringLiteral("<td>abc</td>\r").repeated(150);
    for (int round = 0; round < 6 && !QTest::currentTestFailed(); ++round)
        typeAndExpect(text, text);
    QVERIFY(waitFor([&] { return listings > 50 && churned > 50; }));
    QCOMPARE(incomplete.load(), 0);
}

QTEST_GUILESS_MAIN(TestX11Delivery)
#include "tst_x11delivery.moc"
