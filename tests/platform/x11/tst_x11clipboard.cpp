// Delivery by paste on a private Xvfb: the text served in every format and
// followed to the end of its reading (INCR too, and a reader that stops),
// the chord pressed with exactly its modifiers on any layout, and the
// user's clipboard put back, every format, from a keeper of ours.

// Qt first: Xlib's macros (None, Bool, Status) would break its headers.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "platform/x11/clipboardkeeper.h"
#include "platform/x11/selectionserver.h"
#include "platform/x11/x11clipboardpaste.h"
#include "platform/x11/x11connection.h"
#include "support/privatexvfb.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <atomic>
#include <csignal>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

using namespace Tavix;
using namespace Tavix::X11;

namespace {

// Drives X11ClipboardPaste on a private X server, reads the selection through xclip or plain Xlib
// requests, and checks what the selection holds once the paste is over. The server and the
// ClipboardKeeper are made once and shared by the tests, so a test finds the clipboard as the one
// before left it. The paste answers its readers on the test's own thread, inside waitForReading,
// so code waiting for such a reader must keep calling that in turn. StandInOwner plays a foreign
// program owning a selection, on its own connection and thread.
constexpr int WaitLimitMs = 15000;

// Tries the condition at once and then about every 10 ms. It runs on the caller's thread and may
// do work there, such as serving a paste; the limit is looked at only between tries, so a slow
// condition can overrun it.
bool waitFor(const std::function<bool()> &condition, int limitMs = WaitLimitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Must be called before the process is started, since the modifier runs in the child between fork
// and exec. The signal setting survives exec but is not passed on by a further fork, so it does
// not reach the child that xclip leaves behind to serve a selection.
void dieWithParent(QProcess &process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

const PasteChord ControlV {};
const PasteChord ShiftInsertPrimary { PasteChord::Key::Insert, false, true, PasteChord::Selection::Primary };

// Random bytes take every value, zero included, so contents cut at a zero byte or converted as
// text would not compare equal.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A text of about the given size in UTF-8, with several scripts and lines.
QString longText(qsizetype bytes)
{
    QString text;
    // The size is tested before each added line, so the result has at least the bytes asked for
    // and exceeds them by less than one line. Each line carries the length reached so far, which
    // makes all lines differ: a lost or swapped chunk shows up in a comparison.
    while (text.toUtf8().size() < bytes)
        text += QStringLiteral("<td>Grüße — 日本 %1</td>\n").arg(text.size());
    return text;
}

// A client of its own that owns a selection with the given formats until
// someone takes it, then quits, as xclip does.
class StandInOwner {
public:
    // Everything up to the start of the thread happens on the caller's thread; from then until the
    // join, the connection and the server belong to run. That is why owned, set before the start,
    // can be a plain bool.
    StandInOwner(const char *selectionName, std::vector<SelectionFormat> formats)
        : connection(X11Connection::open())
    {
        Display *dpy = connection->display();
        XSetWindowAttributes attributes {};
        // Without this mask the window would get no PropertyNotify, and the wait for the server's
        // time below would never end.
        attributes.event_mask = PropertyChangeMask;
        window = XCreateWindow(dpy, connection->root(), 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
            CWEventMask, &attributes);
        // Small chunks: the reader must follow INCR.
        server.emplace(*connection, window, connection->atom(selectionName), std::move(formats), std::set<Atom> {}, 4096);
        // Appending nothing leaves the property's contents alone but still makes the server send a
        // PropertyNotify, which carries its current time. Claiming a selection calls for such a
        // real time, not CurrentTime.
        XChangeProperty(dpy, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent event;
        XWindowEvent(dpy, window, PropertyChangeMask, &event);
        owned = server->own(event.xproperty.time);
        // The claim has been handled by the server when the constructor returns, so a test may
        // count on it from other connections.
        XSync(dpy, False);
        thread = std::thread([this] { run(); });
    }
    // The thread uses both the server object and the window, so it has to end before they go. The
    // connection is the first member declared and so the last destroyed, after the window has been
    // taken down through it.
    ~StandInOwner()
    {
        quit = true;
        thread.join();
        server.reset();
        XDestroyWindow(connection->display(), window);
    }
    bool owned = false;
    // Set by the thread as its last act and polled by the test, hence atomic.
    std::atomic<bool> gone { false };

private:
    // Ends when the selection is lost or the destructor asks for it. All waiting events are
    // handled before ownership is asked again.
    void run()
    {
        Display *dpy = connection->display();
        while (!quit && server->owns()) {
            while (XPending(dpy)) {
                XEvent event;
                XNextEvent(dpy, &event);
                server->handle(event);
            }
            QThread::msleep(1);
        }
        gone = true;
    }
    std::unique_ptr<X11Connection> connection;
    Window window = 0;
    // Optional because it needs the window, which exists only once the constructor's body has made
    // it.
    std::optional<SelectionServer> server;
    std::thread thread;
    std::atomic<bool> quit { false };
};

} // namespace

class TestX11Clipboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void servesTheTextInEveryFormat_data();
    void servesTheTextInEveryFormat();
    void readerStoppingMidwayIsNotDone();
    void putsTheClipboardBack_data();
    void putsTheClipboardBack();
    void ownerWithNothingBeforeIsNoneAfter();
    void aNewerOwnerKeepsTheSelection();
    void pressesExactlyTheChord_data();
    void pressesExactlyTheChord();

private:
    bool startXvfb();
    // xclip's output for the selection and target, while paste serves it.
    QByteArray readWithXclip(const QString &selection, const QString &target, X11ClipboardPaste *paste = nullptr,
        PasteReading *reading = nullptr);
    QByteArray xclipOut(const QString &selection, const QString &target);

    QTemporaryDir dir;
    QProcess xvfb;
    // The tests' own connection, for atoms and direct requests. Each paste opens another, so the
    // two are separate clients to the X server.
    std::unique_ptr<X11Connection> x;
    std::shared_ptr<ClipboardKeeper> keeper;
};

bool TestX11Clipboard::startXvfb()
{
    dieWithParent(xvfb);
    if (!Tavix::Testing::startPrivateXvfb(xvfb, dir.filePath(QStringLiteral("display")), 20, 29, QStringLiteral("640x480x24")))
        return false;
    x = X11Connection::open();
    return x != nullptr;
}

void TestX11Clipboard::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("xclip is not installed");
    // Has to precede every other Xlib call in the process, as StandInOwner uses Xlib from a second
    // thread.
    XInitThreads();
    QVERIFY(dir.isValid());
    QVERIFY(startXvfb());
    keeper = std::make_shared<ClipboardKeeper>();
}

void TestX11Clipboard::cleanupTestCase()
{
    // The keeper and the connection go before the server does: Xlib ends the whole process when a
    // connection breaks under it.
    keeper.reset();
    x.reset();
    // Also reached when initTestCase skipped for want of a program, and then no server was
    // started.
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(3000);
    }
}

QByteArray TestX11Clipboard::readWithXclip(
    const QString &selection, const QString &target, X11ClipboardPaste *paste, PasteReading *reading)
{
    QProcess xclip;
    dieWithParent(xclip);
    xclip.start(QStringLiteral("xclip"), { QStringLiteral("-o"), QStringLiteral("-selection"), selection,
                                              QStringLiteral("-t"), target });
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // QProcess reads its pipe only inside its waits: we serve in between.
    while (!xclip.waitForFinished(paste ? 2 : 20)) {
        if (paste) {
            const PasteReading now = paste->waitForReading(std::chrono::milliseconds(10));
            // Keeps the furthest progress, or a report that ends the reading. A later round
            // without news does not overwrite it.
            if (reading && (now.read > reading->read || now.finished || !now.failure.isEmpty()))
                *reading = now;
        }
        out += xclip.readAllStandardOutput();
        // A reader that hangs is killed, and the partial output makes the caller's comparison fail
        // instead of blocking the run.
        if (clock.elapsed() > WaitLimitMs) {
            xclip.kill();
            xclip.waitForFinished();
            break;
        }
    }
    // Takes what arrived between the last round and the exit.
    out += xclip.readAllStandardOutput();
    return out;
}

// For selections that are served without this thread: by the keeper, a StandInOwner or another
// xclip. A paste read this way would get no chance to answer, since nothing calls waitForReading
// meanwhile.
QByteArray TestX11Clipboard::xclipOut(const QString &selection, const QString &target)
{
    return readWithXclip(selection, target);
}

void TestX11Clipboard::servesTheTextInEveryFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("expected");

    const QString unicode = QStringLiteral("<li><a href=\"#top\">Grüße — 日本 (top)</a></li>\r\n<li>[x]</li>");
    const QByteArray unicodeLf = QStringLiteral("<li><a href=\"#top\">Grüße — 日本 (top)</a></li>\n<li>[x]</li>").toUtf8();
    QTest::newRow("UTF8_STRING, CR LF as LF") << unicode << "UTF8_STRING" << unicodeLf;
    QTest::newRow("text/plain;charset=utf-8") << unicode << "text/plain;charset=utf-8" << unicodeLf;
    QTest::newRow("text/plain") << unicode << "text/plain" << unicodeLf;
    // All these characters lie below U+0100, so Latin-1 can hold them: "Grüße" is 5 bytes here
    // against 7 in UTF-8. The lone CR becomes LF.
    QTest::newRow("STRING as Latin-1") << QStringLiteral("Grüße\r<b>") << "STRING"
                                       << QStringLiteral("Grüße\n<b>").toLatin1();
    QTest::newRow("TEXT as Latin-1") << QStringLiteral("Grüße") << "TEXT" << QStringLiteral("Grüße").toLatin1();
    const QString big = longText(1 << 20);
    QTest::newRow("1 MiB by INCR") << big << "UTF8_STRING" << big.toUtf8();
}

void TestX11Clipboard::servesTheTextInEveryFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(QByteArray, expected);
    // No target window is needed, as this test never presses the chord.
    X11ClipboardPaste paste(X11Connection::open(), keeper, [] { return Window(0); });
    QVERIFY(paste.offer(text, ControlV).ok());
    PasteReading reading;
    QCOMPARE(readWithXclip(QStringLiteral("clipboard"), target, &paste, &reading), expected);
    // Done only once the reader took the last of it.
    QVERIFY(waitFor([&] {
        const PasteReading now = paste.waitForReading(std::chrono::milliseconds(20));
        // readWithXclip may already have stored the finished report; only another finished one
        // replaces it, so the count checked below belongs to the end of the reading.
        if (now.finished)
            reading = now;
        return reading.finished;
    }));
    QCOMPARE(reading.read, qint64(expected.size()));
    // TARGETS and the hint for clipboard managers, read while we serve.
    PasteReading ignored;
    const QByteArray listed = readWithXclip(QStringLiteral("clipboard"), QStringLiteral("TARGETS"), &paste, &ignored);
    for (const char *name : { "TARGETS", "UTF8_STRING", "text/plain;charset=utf-8", "x-kde-passwordManagerHint" })
        QVERIFY2(listed.split('\n').contains(name), name);
    // One character from U+0100 up, such as the dash or 日, and STRING must not be offered at all,
    // since Latin-1 could not carry the text.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    QCOMPARE(listed.split('\n').contains("STRING"), latin1);
    QCOMPARE(readWithXclip(QStringLiteral("clipboard"), QStringLiteral("x-kde-passwordManagerHint"), &paste, &ignored),
        QByteArray("secret"));
    QVERIFY(paste.restore().ok());
}

// A requestor that takes the first INCR chunk and no more, then goes away.
void TestX11Clipboard::readerStoppingMidwayIsNotDone()
{
    const QString text = longText(1 << 20);
    X11ClipboardPaste paste(X11Connection::open(), keeper, [] { return Window(0); });
    QVERIFY(paste.offer(text, ControlV).ok());
    Display *dpy = x->display();
    XSetWindowAttributes attributes {};
    // INCR announces each chunk by a property change on the reader's window, so the reader must
    // ask for these events.
    attributes.event_mask = PropertyChangeMask;
    const Window reader = XCreateWindow(
        dpy, x->root(), 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &attributes);
    const Atom property = x->atom("READER_PROPERTY");
    XConvertSelection(dpy, x->atom("CLIPBOARD"), x->atom("UTF8_STRING"), property, reader, CurrentTime);
    XFlush(dpy);
    // Serves on this thread in between: our own reader reads no further
    // than its events go.
    const auto nextEvent = [&](int type, XEvent &event) {
        return waitFor([&] {
            paste.waitForReading(std::chrono::milliseconds(5));
            return XCheckTypedWindowEvent(dpy, reader, type, &event) == True;
        });
    };
    XEvent event;
    QVERIFY(nextEvent(SelectionNotify, event));
    // A refused request would be answered with the property None.
    QCOMPARE(event.xselection.property, property);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    // The fifth argument from the length on, True, deletes the property once it is read in full.
    // For INCR this deletion tells the owner to send the first chunk.
    XGetWindowProperty(dpy, reader, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &remaining, &data);
    XFree(data);
    QCOMPARE(type, x->atom("INCR"));
    // The first chunk, taken.
    do
        QVERIFY(nextEvent(PropertyNotify, event));
    while (event.xproperty.state != PropertyNewValue);
    // Deleting the property again acknowledges this chunk. The loop above has passed over the
    // PropertyDelete event that our removal of the INCR property caused.
    XGetWindowProperty(dpy, reader, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &remaining, &data);
    XFree(data);
    XSync(dpy, False);
    // The count is in items of the property's format; UTF-8 text comes in items of 8 bits, so it
    // is bytes.
    const qint64 firstChunk = qint64(count);
    QVERIFY(firstChunk > 0 && firstChunk < text.toUtf8().size());
    PasteReading reading;
    QVERIFY(waitFor([&] {
        reading = paste.waitForReading(std::chrono::milliseconds(20));
        return reading.read >= firstChunk;
    }));
    // The owner may have put the second chunk in place by now, but nobody took it, so it must not
    // be counted as read.
    QCOMPARE(reading.read, firstChunk);
    // It reads no more and goes away: never finished.
    XDestroyWindow(dpy, reader);
    XSync(dpy, False);
    // Up to 200 ms in which the paste can learn that the window is gone.
    for (int i = 0; i < 10; ++i)
        reading = paste.waitForReading(std::chrono::milliseconds(20));
    QVERIFY(!reading.finished);
    // A reader leaving is not a failure of the offer, unlike the loss of the selection in
    // aNewerOwnerKeepsTheSelection.
    QVERIFY(reading.failure.isEmpty());
    QCOMPARE(reading.read, firstChunk);
    QVERIFY(paste.restore().ok());
}

void TestX11Clipboard::putsTheClipboardBack_data()
{
    QTest::addColumn<QString>("owner"); // "xclip" or "stand-in"
    QTest::addColumn<bool>("primary");
    QTest::addColumn<bool>("destroyOnly"); // left to the destructor, as after Stop or an error

    QTest::newRow("xclip image, restored") << "xclip" << false << false;
    QTest::newRow("stand-in text and image, restored") << "stand-in" << false << false;
    QTest::newRow("stand-in text and image, by the destructor") << "stand-in" << false << true;
    QTest::newRow("primary, stand-in, by the destructor") << "stand-in" << true << true;
}

void TestX11Clipboard::putsTheClipboardBack()
{
    QFETCH(QString, owner);
    QFETCH(bool, primary);
    QFETCH(bool, destroyOnly);
    const QString selection = primary ? QStringLiteral("primary") : QStringLiteral("clipboard");
    // Only the signature is that of a PNG. Nothing here decodes the image, and its size makes the
    // transfer back a long one.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + randomBytes(300000);
    const QByteArray words = QStringLiteral("Grüße, the user's own words\n").toUtf8();

    QProcess xclip;
    std::optional<StandInOwner> standIn;
    if (owner == QLatin1String("xclip")) {
        dieWithParent(xclip);
        xclip.start(QStringLiteral("xclip"), { QStringLiteral("-i"), QStringLiteral("-selection"), selection,
                                                 QStringLiteral("-t"), QStringLiteral("image/png") });
        xclip.write(png);
        // xclip reads to the end of its input before it takes the selection, so without this it
        // would wait on.
        xclip.closeWriteChannel();
        // It reads all of it, then serves from a child of its own.
        QVERIFY(xclip.waitForFinished(WaitLimitMs));
        // Waits until the image can be read back, so that the paste below surely finds it as the
        // earlier contents.
        QVERIFY(waitFor([&] { return xclipOut(selection, QStringLiteral("image/png")) == png; }));
    } else {
        standIn.emplace(primary ? "PRIMARY" : "CLIPBOARD",
            std::vector<SelectionFormat> { { x->atom("UTF8_STRING"), x->atom("UTF8_STRING"), 8, words },
                { x->atom("text/plain;charset=utf-8"), x->atom("text/plain;charset=utf-8"), 8, words },
                { x->atom("image/png"), x->atom("image/png"), 8, png } });
        QVERIFY(standIn->owned);
    }
    {
        // Lives in a block of its own so that its destructor has run before the checks after it;
        // in the destroyOnly rows nothing else puts the contents back.
        X11ClipboardPaste paste(X11Connection::open(), keeper, [] { return Window(0); });
        QVERIFY(paste.offer(QStringLiteral("<h1>snippet</h1>"), primary ? ShiftInsertPrimary : ControlV).ok());
        PasteReading reading;
        // Shows that the snippet really replaced the user's contents. Otherwise the checks below
        // would pass for a paste that never took the selection.
        QCOMPARE(readWithXclip(selection, QStringLiteral("UTF8_STRING"), &paste, &reading), QByteArray("<h1>snippet</h1>"));
        // The old owner has lost the selection and quit.
        if (standIn)
            QVERIFY(waitFor([&] { return standIn->gone.load(); }));
        if (!destroyOnly)
            QVERIFY(paste.restore().ok());
    }
    // With the first owner gone for good, the answers below can come only from the keeper.
    standIn.reset();
    QCOMPARE(xclipOut(selection, QStringLiteral("image/png")), png);
    if (owner == QLatin1String("stand-in")) {
        QCOMPARE(xclipOut(selection, QStringLiteral("UTF8_STRING")), words);
        QCOMPARE(xclipOut(selection, QStringLiteral("text/plain;charset=utf-8")), words);
    }
    const QList<QByteArray> targets = xclipOut(selection, QStringLiteral("TARGETS")).split('\n');
    QVERIFY(targets.contains("image/png"));
    // The hint belongs to the snippet; left on the user's own contents it would make clipboard
    // managers pass them over.
    QVERIFY(!targets.contains("x-kde-passwordManagerHint"));
}

void TestX11Clipboard::ownerWithNothingBeforeIsNoneAfter()
{
    Display *dpy = x->display();
    // An earlier test may have left the keeper owning the clipboard, so the state without an owner
    // is made here.
    XSetSelectionOwner(dpy, x->atom("CLIPBOARD"), None, CurrentTime);
    // The paste uses another connection, and requests on different connections have no fixed order
    // unless the first is known to be done.
    XSync(dpy, False);
    {
        X11ClipboardPaste paste(X11Connection::open(), keeper, [] { return Window(0); });
        QVERIFY(paste.offer(QStringLiteral("x"), ControlV).ok());
        QVERIFY(XGetSelectionOwner(dpy, x->atom("CLIPBOARD")) != None);
        QVERIFY(paste.restore().ok());
        QCOMPARE(XGetSelectionOwner(dpy, x->atom("CLIPBOARD")), Window(None));
    }
    // Asked again after the destructor, which must not claim or restore anything a second time.
    QCOMPARE(XGetSelectionOwner(dpy, x->atom("CLIPBOARD")), Window(None));
}

// The user copies something else while the editor reads: that stays.
void TestX11Clipboard::aNewerOwnerKeepsTheSelection()
{
    X11ClipboardPaste paste(X11Connection::open(), keeper, [] { return Window(0); });
    QVERIFY(paste.offer(QStringLiteral("ours"), ControlV).ok());
    StandInOwner newer("CLIPBOARD",
        std::vector<SelectionFormat> { { x->atom("UTF8_STRING"), x->atom("UTF8_STRING"), 8, QByteArray("newer") } });
    QVERIFY(newer.owned);
    const PasteReading reading = paste.waitForReading(std::chrono::milliseconds(100));
    // The paste reports the loss, so a caller does not go on waiting for a reading that cannot
    // come from its offer.
    QVERIFY(!reading.failure.isEmpty());
    // Having nothing to put back counts as success; the newer contents are left alone, as the next
    // check shows.
    QVERIFY(paste.restore().ok());
    QCOMPARE(xclipOut(QStringLiteral("clipboard"), QStringLiteral("UTF8_STRING")), QByteArray("newer"));
}

void TestX11Clipboard::pressesExactlyTheChord_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("capsLock");
    QTest::addColumn<bool>("insert");

    QTest::newRow("us, Control+V") << "us" << false << false;
    QTest::newRow("us, Caps Lock on, Control+V") << "us" << true << false;
    // This layout has no Latin letter on any key, so a V cannot simply be looked up in it.
    QTest::newRow("ru alone, Control+V") << "ru" << false << false;
    QTest::newRow("us and ru with ru active, Control+V") << "ru,us" << false << false;
    QTest::newRow("us, Shift+Insert") << "us" << false << true;
    QTest::newRow("ru, Shift+Insert") << "ru" << false << true;
}

void TestX11Clipboard::pressesExactlyTheChord()
{
    QFETCH(QString, layout);
    QFETCH(bool, capsLock);
    QFETCH(bool, insert);
    if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
        QSKIP("setxkbmap is not installed");
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), { layout }), 0);
    Display *dpy = x->display();
    const Window target = XCreateSimpleWindow(dpy, x->root(), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(dpy, target, KeyPressMask | KeyReleaseMask);
    XMapRaised(dpy, target);
    XSync(dpy, False);
    // The window has to be viewable first, or the server answers with BadMatch; there is no window
    // manager here to delay the mapping.
    XSetInputFocus(dpy, target, RevertToParent, CurrentTime);
    if (capsLock)
        XkbLockModifiers(dpy, XkbUseCoreKbd, LockMask, LockMask);
    XSync(dpy, False);

    const PasteChord chord = insert ? ShiftInsertPrimary : ControlV;
    {
        // The finder returns the test window, which also holds the focus, so the chord arrives
        // where its events are collected.
        X11ClipboardPaste paste(X11Connection::open(), keeper, [target] { return target; });
        QVERIFY(paste.offer(QStringLiteral("x"), chord).ok());
        QVERIFY(paste.pressChord(chord).ok());
        // The presses of non-modifier keys as the window sees them.
        std::vector<std::pair<KeySym, unsigned>> presses;
        QVERIFY(waitFor([&] {
            XEvent event;
            while (XCheckTypedWindowEvent(dpy, target, KeyPress, &event)) {
                KeySym keysym = NoSymbol;
                char buffer[8];
                XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
                // Control and Shift arrive as presses of their own and are left out. The state
                // sent with an event is the one just before it, so the V press already carries
                // Control. The mask drops the bits of the layout group, which would differ while
                // ru is active.
                if (!IsModifierKey(keysym))
                    presses.emplace_back(keysym, event.xkey.state & (ShiftMask | ControlMask | LockMask | Mod1Mask | Mod4Mask));
            }
            return !presses.empty();
        }));
        // A second press would paste the text twice.
        QCOMPARE(presses.size(), std::size_t(1));
        if (insert) {
            QCOMPARE(presses[0].first, KeySym(XK_Insert));
            QCOMPARE(presses[0].second, unsigned(ShiftMask));
        } else {
            QVERIFY2(presses[0].first == XK_v || presses[0].first == XK_V, qPrintable(QString::number(presses[0].first, 16)));
            // The whole masked state is compared, so a Caps Lock still on or a stray Shift fails
            // the row.
            QCOMPARE(presses[0].second, unsigned(ControlMask));
        }
    }
    // The keyboard is as it was: Caps Lock back on, the layout untouched.
    XkbStateRec state {};
    XkbGetState(dpy, XkbUseCoreKbd, &state);
    QCOMPARE(bool(state.locked_mods & LockMask), capsLock);
    // Group 0 is the first layout named, so in the "ru,us" row ru must still be the active one.
    QCOMPARE(int(state.locked_group), 0);
    // The server outlives the row, so the lock is released here for the rows that expect it off.
    if (capsLock)
        XkbLockModifiers(dpy, XkbUseCoreKbd, LockMask, 0);
    XDestroyWindow(dpy, target);
    XSync(dpy, False);
    QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("us") }), 0);
}

QTEST_GUILESS_MAIN(TestX11Clipboard)
#include "tst_x11clipboard.moc"
