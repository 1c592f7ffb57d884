// Prints, per editor and text, the characters per second and whether the text
// arrived exactly, for several ways of typing: this program's backend called
// once ("engine"), the backend through the delivery queue on its worker
// thread, as a click hands the text over ("queue"), a bare XTest burst
// (every key at once, no pacing, no checks: what the editor itself can take)
// and `xdotool type`. The default texts compare the program with the burst
// for the 99 x 99 table, and 5,000 characters of Unicode with as many of
// ASCII; --method picks others. With --burst-file it only bursts a text
// into the focused window of the current display, for the click-timed
// benchmark (startup_and_tables.sh); --wait-typed and --wait-size are its
// waits, cheap enough not to slow what they watch (a shell loop forking
// stat every few milliseconds took a quarter of a core from it).
//
// Every run gets a world of its own: a fresh Xvfb, openbox, a private session
// bus and an empty HOME, so an editor left with unsaved text can never hold
// up the next one with a restored session or a "save changes?" question.
// Editors save with Ctrl+S, which they handle only after every typed key, so
// the time until the file is complete is the time the editor needed; xterm
// runs cat into the file.
//
// Besides the rate it prints the CPU time the editor, the X server and this
// program spent, as a share of the run: the one near 100 % is the limit.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include "delivery/deliveryqueue.h"
#include "platform/shared/titlematch.h"
#include "platform/x11/keyplan.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11delivery.h"
#include "platform/x11/x11keymapreader.h"
#include "platform/x11/x11windows.h"
#include "snippets/tablesnippets.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <unistd.h>

using namespace Tavix;
using namespace Tavix::X11;

namespace {

constexpr int FirstDisplay = 121;

DeliveryMonitor quiet; // never stops a delivery
constexpr int LastDisplay = 199;

bool waitFor(const std::function<bool()> &condition, int limitMs, int stepMs = 10)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QThread::msleep(stepMs);
    }
    return true;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// User plus system CPU seconds a process has used so far; 0 once it is gone.
double cpuSeconds(qint64 pid)
{
    const QByteArray stat = contents(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (pid <= 0 || close < 0)
        return 0;
    // After the command name: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The first line a process prints, without its end; empty if it ends first.
QByteArray firstLine(QProcess &process, int limitMs)
{
    waitFor(
        [&] {
            return process.canReadLine() || (!process.waitForReadyRead(20) && process.state() == QProcess::NotRunning);
        },
        limitMs, 0);
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// Every key of the plan at once: what an unpaced sender achieves. Every
// character the map lacks is bound before the first key, on keycodes
// without symbols and on keys with vendor symbols only (both levels of
// each), as far as they go.
void burst(const QString &text)
{
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    Display *dpy = connection->display();
    std::optional<KeymapModel> keymap = readKeymap(dpy);
    for (const KeyDefinition &key : keymap->keys)
        if (carriesOnlyVendorSymbols(key)
            && std::find(keymap->modifierKeys.begin(), keymap->modifierKeys.end(), key.keycode)
                == keymap->modifierKeys.end())
            keymap->spareKeycodes.push_back(key.keycode);
    const KeyPlan plan = planKeys(Tavix::keyInputsOf(text), *keymap, readKeyboardState(dpy).group);
    if (plan.steps.size() > 1)
        std::fprintf(stderr, "(burst: %zu characters lack a key of their own, rebinding)\n", plan.steps.size());
    unsigned held = 0;
    std::map<int, std::array<Keysym, 2>> bound;
    for (const PlanStep &step : plan.steps) {
        for (const SpareBinding &binding : step.bindings) {
            std::array<Keysym, 2> &levels = bound[binding.keycode];
            levels[std::size_t(binding.level)] = binding.keysym;
            KeySym symbols[2] = { levels[0] ? levels[0] : levels[1], levels[1] ? levels[1] : levels[0] };
            XChangeKeyboardMapping(dpy, binding.keycode, 2, symbols, 1);
        }
        for (const KeyStroke &stroke : step.strokes) {
            if (stroke.modifiers != held) {
                for (int bit = 0; bit < 8; ++bit)
                    if ((stroke.modifiers ^ held) & (1u << bit))
                        XTestFakeKeyEvent(dpy, unsigned(keymap->modifierKeys[std::size_t(bit)]),
                            (stroke.modifiers >> bit) & 1, CurrentTime);
                held = stroke.modifiers;
            }
            XTestFakeKeyEvent(dpy, unsigned(stroke.keycode), True, CurrentTime);
            XTestFakeKeyEvent(dpy, unsigned(stroke.keycode), False, CurrentTime);
        }
    }
    for (int bit = 0; bit < 8; ++bit)
        if (held & (1u << bit))
            XTestFakeKeyEvent(dpy, unsigned(keymap->modifierKeys[std::size_t(bit)]), False, CurrentTime);
    XSync(dpy, False);
    // The bindings stay until the X server goes: this is a measurement.
}

// Waits until the program's "Typing" window has been shown and has gone:
// its delivery is over. Gives up on it showing after five seconds. Once
// found, only that window is asked about, one round trip a look, so that
// the busy X server is hardly disturbed.
void waitUntilTyped()
{
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return;
    Display *dpy = connection->display();
    const auto viewable = [&](Window window) {
        XWindowAttributes attributes {};
        const bool shown = XGetWindowAttributes(dpy, window, &attributes) && attributes.map_state == IsViewable;
        connection->takeError(); // the window may be gone
        return shown;
    };
    Window typing = 0;
    waitFor(
        [&] {
            for (const TopLevelWindow &window : listTopLevelWindows(*connection, {}))
                if (window.title == QLatin1String("Typing") && viewable(window.window))
                    typing = window.window;
            return typing != 0;
        },
        5000, 20);
    if (typing)
        waitFor([&] { return !viewable(typing); }, 3600000, 20);
}

// Waits until the file holds at least this many bytes.
bool waitForSize(const QString &path, qint64 bytes)
{
    return waitFor([&] { return QFileInfo(path).size() >= bytes; }, 600000, 5);
}

void pressCtrlS()
{
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return;
    Display *dpy = connection->display();
    const KeyCode control = XKeysymToKeycode(dpy, XK_Control_L), s = XKeysymToKeycode(dpy, XK_s);
    XTestFakeKeyEvent(dpy, control, True, CurrentTime);
    XTestFakeKeyEvent(dpy, s, True, CurrentTime);
    XTestFakeKeyEvent(dpy, s, False, CurrentTime);
    XTestFakeKeyEvent(dpy, control, False, CurrentTime);
    XSync(dpy, False);
}

// The whole text through the tool's queue, one backend call per slice.
// whileWaiting is called every few milliseconds until the delivery ends.
DeliveryResult deliverThroughQueue(
    const QString &title, const QString &text, int *slices, const std::function<void()> &whileWaiting)
{
    DesktopDelivery backend { std::make_unique<X11Backend>() };
    DeliveryQueue queue(backend);
    std::atomic<bool> finished { false };
    std::atomic<int> calls { 0 };
    DeliveryResult outcome;
    QObject::connect(
        &queue, &DeliveryQueue::progressed, &queue, [&](qsizetype, qsizetype) { ++calls; }, Qt::DirectConnection);
    QObject::connect(
        &queue, &DeliveryQueue::deliveryFinished, &queue,
        [&](const DeliveryResult &result, qsizetype, int) {
            outcome = result;
            finished = true;
        },
        Qt::DirectConnection);
    queue.enqueue(title, text);
    waitFor(
        [&] {
            whileWaiting();
            return finished.load();
        },
        3600000, 5);
    *slices = calls;
    return outcome;
}

// Editor settings that keep the typed text as it is and the start-up quiet.
void writeEditorSettings(const QString &home)
{
    writeFile(home + QStringLiteral("/.config/glib-2.0/settings/keyfile"),
        "[org/xfce/mousepad/preferences/view]\n"
        "auto-indent=false\ninsert-spaces=false\nmatch-braces=false\nsmart-home-end='disabled'\n"
        "[org/xfce/mousepad/preferences/file]\n"
        "add-last-end-of-line=false\nsession-restore='never'\nmonitor-changes=false\n"
        "[org/xfce/mousepad/preferences/window]\n"
        "path-in-title=false\nremember-size=false\nremember-state=false\n");
    writeFile(home + QStringLiteral("/.config/featherpad/fp.conf"),
        "[text]\nappendEmptyLine=false\nautoBracket=false\nautoReplace=false\nautoSave=false\n"
        "noIndent=true\nremoveTrailingSpaces=false\nsaveLastFilesList=false\n"
        "[window]\nsize=@Size(800 600)\nstartSize=@Size(800 600)\n");
}

// One fresh X server with a window manager, a session bus and an empty home.
class Session {
public:
    ~Session()
    {
        stopProcess(bus);
        stopProcess(windowManager);
        stopProcess(server);
    }

    bool start(const QString &layout, QString *why)
    {
        if (!home.isValid()) {
            *why = QStringLiteral("no temporary directory");
            return false;
        }
        if (!startServer(why))
            return false;
        environment = QProcessEnvironment::systemEnvironment();
        const QString h = home.path();
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
        environment.insert(QStringLiteral("HOME"), h);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), h + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), h + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("SESSION_MANAGER"));
        QDir().mkpath(h + QStringLiteral("/runtime"));
        QFile::setPermissions(h + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeEditorSettings(h);
        qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));

        if (layout != QLatin1String("us")) {
            QProcess setLayout;
            setLayout.setProcessEnvironment(environment);
            setLayout.start(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), layout });
            if (!setLayout.waitForFinished(10000) || setLayout.exitCode() != 0) {
                *why = QStringLiteral("setxkbmap %1 failed").arg(layout);
                return false;
            }
        }

        bus.setProcessEnvironment(environment);
        bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--print-address=1") });
        const QByteArray address = firstLine(bus, 10000);
        if (address.isEmpty()) {
            *why = QStringLiteral("dbus-daemon did not start");
            return false;
        }
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));

        windowManager.setProcessEnvironment(environment);
        // Right after the server came up openbox now and then fails to
        // connect and ends; it is simply started again.
        windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager.setStandardOutputFile(QProcess::nullDevice());
        const auto windowManagerUp = [&] {
            if (windowManager.state() == QProcess::NotRunning)
                windowManager.start(QStringLiteral("openbox"), {});
            return windowManagerRunning();
        };
        if (!waitFor(windowManagerUp, 10000, 20)) {
            *why = QStringLiteral("openbox did not come up");
            return false;
        }
        return true;
    }

    const QProcessEnvironment &env() const { return environment; }
    QString directory() const { return home.path(); }
    qint64 serverPid() const { return server.processId(); }

private:
    // The first free display from :121 on; Xvfb names it on its stdout once
    // it accepts clients.
    bool startServer(QString *why)
    {
        // A number is not used twice in a row: a new server on the number
        // of one that just ended was at times not reachable at once.
        static int next = FirstDisplay;
        for (int tried = 0; tried <= LastDisplay - FirstDisplay; ++tried) {
            display = next;
            next = next == LastDisplay ? FirstDisplay : next + 1;
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
                continue;
            server.start(QStringLiteral("Xvfb"),
                { QStringLiteral(":%1").arg(display), QStringLiteral("-displayfd"), QStringLiteral("1"),
                    QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1200x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp") });
            if (firstLine(server, 10000) == QByteArray::number(display))
                return true;
            stopProcess(server); // another server took the number first
        }
        *why = QStringLiteral("no free display from :%1 to :%2").arg(FirstDisplay).arg(LastDisplay);
        return false;
    }

    static bool windowManagerRunning()
    {
        const std::unique_ptr<X11Connection> connection = X11Connection::open();
        if (!connection)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        const bool found = XGetWindowProperty(connection->display(), connection->root(),
                               connection->atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, AnyPropertyType, &type,
                               &format, &items, &after, &data)
                == Success
            && items > 0;
        if (data)
            XFree(data);
        return found;
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess server, windowManager, bus;
    int display = 0;
};

bool windowShown(const QString &title)
{
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    if (!connection)
        return false;
    std::vector<QString> titles;
    for (const TopLevelWindow &window : listTopLevelWindows(*connection, {}))
        titles.push_back(window.title);
    return chooseByTitle(titles, title) >= 0;
}

struct Sample {
    QString name;
    QString layout;
    QString text;
    QStringList methods;
};

struct Run {
    bool started = false; // the session came up and the editor took the focus
    bool done = false;
    double seconds = 0;
    bool exact = false;
    double editorCpu = 0, serverCpu = 0, ownCpu = 0;
    QString note;
};

class Probe {
public:
    Run run(const QString &editor, const Sample &sample, const QString &method)
    {
        Run result;
        Session session;
        QString why;
        if (!session.start(sample.layout, &why)) {
            result.note = why;
            return result;
        }
        const QString path = session.directory() + QStringLiteral("/probe.txt");
        QByteArray expected = sample.text.toUtf8();
        QString title;
        QString program = editor;
        QStringList arguments;
        if (editor == QLatin1String("xterm")) {
            title = QStringLiteral("Probe Terminal");
            arguments = { QStringLiteral("-u8"), QStringLiteral("-T"), title, QStringLiteral("-xrm"),
                QStringLiteral("*allowTitleOps: false"), QStringLiteral("-e"), QStringLiteral("sh"),
                QStringLiteral("-c"), QStringLiteral("stty raw -echo; exec cat > \"$1\""), QStringLiteral("sh"), path };
            expected.replace("\r\n", "\r").replace('\n', '\r'); // Enter sends CR in raw mode
        } else {
            writeFile(path, {}); // an existing file saves without a dialog
            if (editor == QLatin1String("featherpad")) {
                title = path;
                arguments = { QStringLiteral("--standalone"), path };
            } else {
                title = QStringLiteral("probe.txt - Mousepad");
                arguments = { path };
            }
            expected.replace("\r\n", "\n").replace('\r', '\n');
        }

        QProcess process;
        process.setProcessEnvironment(session.env());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForStarted(10000) || !waitFor([&] { return windowShown(title); }, 30000, 20)) {
            result.note = QStringLiteral("%1 window never shown").arg(editor);
            stopProcess(process);
            return result;
        }
        DesktopDelivery delivery { std::make_unique<X11Backend>() };
        DeliveryResult activation;
        if (!waitFor(
                [&] {
                    activation = delivery.deliver(title, QString(), quiet);
                    return activation.ok();
                },
                10000, 100)) {
            result.note = QStringLiteral("not activated: ") + activation.detail;
            stopProcess(process);
            return result;
        }
        QThread::msleep(500); // let the editor settle after start-up
        result.started = true;

        const qint64 editorPid = process.processId();
        const double editorCpu0 = cpuSeconds(editorPid), serverCpu0 = cpuSeconds(session.serverPid()),
                     ownCpu0 = cpuSeconds(getpid());
        QElapsedTimer clock;
        clock.start();
        // A terminal's file grows as keys arrive: the text may be complete
        // while the program still tidies up after it (the keys it bound are
        // put back only once the terminal has read them), and the time to
        // arrival is what counts. Editors show theirs only on saving.
        const bool saves = editor != QLatin1String("xterm");
        qint64 arrivedWhileSending = -1;
        const auto watchArrival = [&] {
            if (!saves && arrivedWhileSending < 0 && QFileInfo(path).size() >= expected.size())
                arrivedWhileSending = clock.elapsed();
        };
        if (method == QLatin1String("engine")) {
            const DeliveryResult delivered = delivery.deliver(title, sample.text, quiet);
            if (!delivered.ok())
                result.note = QStringLiteral("%1 after %2").arg(delivered.detail).arg(delivered.typedCharacters);
        } else if (method == QLatin1String("queue")) {
            int slices = 0;
            const DeliveryResult delivered = deliverThroughQueue(title, sample.text, &slices, watchArrival);
            result.note = QStringLiteral("%1 slices").arg(slices);
            if (!delivered.ok())
                result.note += QStringLiteral("; %1 after %2").arg(delivered.detail).arg(delivered.typedCharacters);
        } else if (method == QLatin1String("burst")) {
            burst(sample.text);
        } else {
            const QString input = session.directory() + QStringLiteral("/xdotool.txt");
            writeFile(input, sample.text.toUtf8());
            QStringList xdotool = { QStringLiteral("type") };
            if (method == QLatin1String("xdotool0"))
                xdotool << QStringLiteral("--delay") << QStringLiteral("0");
            xdotool << QStringLiteral("--file") << input;
            QProcess typing;
            typing.setProcessEnvironment(session.env());
            typing.start(QStringLiteral("xdotool"), xdotool);
            typing.waitForFinished(-1);
        }
        const qint64 typedAt = clock.elapsed();
        if (saves)
            pressCtrlS();

        // Complete, or neither growing nor busy for a few seconds. The editor
        // may digest a burst long after it was sent, so CPU use counts as
        // progress; a save asked for while it lagged is asked for again.
        QByteArray got;
        qint64 lastProgress = clock.elapsed(), lastSave = clock.elapsed();
        qsizetype lastSize = -1;
        double lastCpu = cpuSeconds(editorPid);
        waitFor(
            [&] {
                got = contents(path);
                const double cpu = cpuSeconds(editorPid);
                if (got.size() != lastSize || cpu > lastCpu + 0.05) {
                    lastSize = got.size();
                    lastCpu = cpu;
                    lastProgress = clock.elapsed();
                }
                if (got.size() >= expected.size())
                    return true;
                if (saves && clock.elapsed() - lastProgress > 2000 && clock.elapsed() - lastSave > 2000) {
                    pressCtrlS();
                    lastSave = clock.elapsed();
                }
                return clock.elapsed() - lastProgress > 8000;
            },
            3600000, 5);
        result.done = got.size() >= expected.size();
        result.seconds = (result.done ? clock.elapsed() : lastProgress) / 1000.0;
        if (result.done && arrivedWhileSending >= 0)
            result.seconds = arrivedWhileSending / 1000.0;
        result.editorCpu = cpuSeconds(editorPid) - editorCpu0;
        result.serverCpu = cpuSeconds(session.serverPid()) - serverCpu0;
        result.ownCpu = cpuSeconds(getpid()) - ownCpu0;
        if (saves && got.endsWith('\n') && !expected.endsWith('\n'))
            got.chop(1); // a final newline added on saving
        result.exact = got == expected;
        if (!result.exact) {
            qsizetype at = 0;
            while (at < got.size() && at < expected.size() && got[at] == expected[at])
                ++at;
            result.note += QStringLiteral("%1got %2 of %3 bytes, first difference at %4")
                               .arg(result.note.isEmpty() ? QString() : QStringLiteral("; "))
                               .arg(got.size())
                               .arg(expected.size())
                               .arg(at);
        }
        if (typedAt > 0 && result.done)
            result.note += QStringLiteral("%1sending took %2 s")
                               .arg(result.note.isEmpty() ? QString() : QStringLiteral("; "))
                               .arg(typedAt / 1000.0, 0, 'f', 2);
        stopProcess(process);
        return result;
    }
};

// Printable ASCII at random, the same on every run.
QString randomAscii(int length)
{
    QRandomGenerator generator(20261213);
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(char(' ' + generator.bounded(95)));
    return text;
}

// Characters (code points) of the alphabet at random, the same on every run.
QString randomText(const QString &alphabet, int length)
{
    QRandomGenerator generator(20261214);
    const QList<uint> points = alphabet.toUcs4();
    QString text;
    for (int i = 0; i < length; ++i) {
        const char32_t point = points[generator.bounded(int(points.size()))];
        text += QString::fromUcs4(&point, 1);
    }
    return text;
}

// The first count characters (code points) of a text.
QString firstCharacters(const QString &text, int count)
{
    const QList<uint> points = text.toUcs4();
    return QString::fromUcs4(
        reinterpret_cast<const char32_t *>(points.constData()), std::min<qsizetype>(count, points.size()));
}

double rate(qsizetype characters, const Run &run) { return run.seconds > 0 ? characters / run.seconds : 0.0; }

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Typing speed and exactness in real editors."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("editor"), QStringLiteral("xterm, featherpad, mousepad (default all)"));
    const QCommandLineOption onlySamples(
        QStringLiteral("text"), QStringLiteral("Only texts whose name contains this."), QStringLiteral("name"));
    const QCommandLineOption onlyMethods(
        QStringLiteral("method"), QStringLiteral("Only these methods (comma separated)."), QStringLiteral("list"));
    const QCommandLineOption burstFile(QStringLiteral("burst-file"),
        QStringLiteral("Only send the file's text (UTF-8) as a bare burst to the focused window on $DISPLAY."),
        QStringLiteral("file"));
    const QCommandLineOption repeat(QStringLiteral("runs"),
        QStringLiteral("Runs of each text and method per editor; the summary shows medians (default 1)."),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption waitTyped(QStringLiteral("wait-typed"),
        QStringLiteral("Only wait until the program's \"Typing\" window on $DISPLAY has shown and gone."));
    const QCommandLineOption waitSize(QStringLiteral("wait-size"),
        QStringLiteral("Only wait until the file holds at least the given number of bytes (file:bytes)."),
        QStringLiteral("file:bytes"));
    parser.addOptions({ onlySamples, onlyMethods, burstFile, repeat, waitTyped, waitSize });
    parser.process(app);
    const int runs = std::max(1, parser.value(repeat).toInt());
    if (parser.isSet(waitTyped)) {
        waitUntilTyped();
        return 0;
    }
    if (parser.isSet(waitSize)) {
        const QString fileAndBytes = parser.value(waitSize);
        const qsizetype colon = fileAndBytes.lastIndexOf(u':');
        return waitForSize(fileAndBytes.left(colon), fileAndBytes.mid(colon + 1).toLongLong()) ? 0 : 1;
    }
    if (parser.isSet(burstFile)) {
        QFile file(parser.value(burstFile));
        if (!file.open(QIODevice::ReadOnly) || !X11Connection::open())
            return 1;
        burst(QString::fromUtf8(file.readAll()));
        return 0;
    }
    QStringList editors = parser.positionalArguments();
    if (editors.isEmpty())
        editors = { QStringLiteral("xterm"), QStringLiteral("featherpad"), QStringLiteral("mousepad") };
    const QStringList methodFilter = parser.value(onlyMethods).split(u',', Qt::SkipEmptyParts);

    QString ascii;
    for (char c = ' '; c <= '~'; ++c)
        ascii += QLatin1Char(c);
    // The program's path from the click: PasteTag's queue on its worker
    // thread, beside a bare burst of the same text in the same run.
    const QStringList methods = { QStringLiteral("queue"), QStringLiteral("burst") };
    const QString unicodeWords
        = QStringLiteral("Café naïve façade Ærø über Straße señor ½ ± × ÷ ° µ ¿ ¡ « » € – 中文 日本語 😀 🎉 ");
    // 45 of its 82 characters are not on the us layout: accented Latin,
    // symbols, CJK, Hangul and emoji.
    const QString unicodeAlphabet = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABC .,<>/=\"ÑñéèàäçôöüßÆø¡¿€£©°±×÷µ½«»—–“”‘’…中文日本語キ한국어😀🎉👍");
    const std::vector<Sample> samples = {
        { QStringLiteral("table 99x99"), QStringLiteral("us"), *buildTable(u"99", u"99", QString(), false), methods },
        { QStringLiteral("ASCII 5000"), QStringLiteral("us"), firstCharacters(randomAscii(5000), 5000), methods },
        { QStringLiteral("Unicode 5000"), QStringLiteral("us"), firstCharacters(unicodeWords.repeated(100), 5000),
            methods },
        { QStringLiteral("alphabet 5000"), QStringLiteral("us"), randomText(unicodeAlphabet, 5000), methods },
        { QStringLiteral("ASCII de 2000"), QStringLiteral("de"), randomAscii(2000), { QStringLiteral("queue") } },
    };

    std::printf("%-10s %-13s %-8s %6s %8s %8s %-5s %7s %7s %7s  %s\n", "editor", "text", "method", "chars", "seconds",
        "chars/s", "exact", "editor", "Xvfb", "probe", "note");
    std::map<QString, std::vector<double>> rates; // editor|text|method -> chars/s of each run
    for (const QString &editor : editors)
        for (int round = 0; round < runs; ++round)
            for (const Sample &sample : samples) {
                if (parser.isSet(onlySamples) && !sample.name.contains(parser.value(onlySamples)))
                    continue;
                for (const QString &method : sample.methods) {
                    if (!methodFilter.isEmpty() && !methodFilter.contains(method))
                        continue;
                    // A run whose set-up failed says why and is tried again.
                    Run r;
                    for (int attempt = 1; attempt <= 3 && !r.done; ++attempt) {
                        r = Probe().run(editor, sample, method);
                        if (!r.started && attempt < 3)
                            std::printf("  (attempt %d: %s)\n", attempt, qPrintable(r.note));
                        if (r.started)
                            break;
                    }
                    const qsizetype characters = sample.text.size();
                    const auto share = [&](double cpu) { return r.seconds > 0 ? 100.0 * cpu / r.seconds : 0.0; };
                    if (r.done)
                        rates[editor + u'|' + sample.name + u'|' + method].push_back(rate(characters, r));
                    std::printf("%-10s %-13s %-8s %6lld %8.2f %8.0f %-5s %6.0f%% %6.0f%% %6.0f%%  %s\n",
                        qPrintable(editor), qPrintable(sample.name), qPrintable(method),
                        static_cast<long long>(characters), r.seconds, r.done ? rate(characters, r) : 0.0,
                        r.exact ? "yes" : "no", share(r.editorCpu), share(r.serverCpu), share(r.ownCpu),
                        qPrintable(r.note));
                    std::fflush(stdout);
                }
            }

    std::printf("\nper editor (median of %d runs): chars/s of the program from the click (queue) and of a bare XTest\n"
                "burst of the same text with every missing character bound up front, and their ratio\n",
        runs);
    const auto figure = [&](const QString &key) {
        const auto found = rates.find(key);
        if (found == rates.end())
            return 0.0;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    const std::array<const char *, 4> summarised = { "table 99x99", "ASCII 5000", "Unicode 5000", "alphabet 5000" };
    std::printf("%-10s", "");
    for (const char *text : summarised)
        std::printf(" %-29s", text);
    std::printf("\n%-10s", "editor");
    for (std::size_t i = 0; i < summarised.size(); ++i)
        std::printf(" %9s %9s %6s   ", "tool", "burst", "ratio");
    std::printf("\n");
    for (const QString &editor : editors) {
        std::printf("%-10s", qPrintable(editor));
        for (const char *text : summarised) {
            const double tool = figure(editor + u'|' + QLatin1String(text) + QStringLiteral("|queue"));
            const double bare = figure(editor + u'|' + QLatin1String(text) + QStringLiteral("|burst"));
            std::printf(" %9.0f %9.0f %6.2f   ", tool, bare, bare > 0 ? tool / bare : 0.0);
        }
        std::printf("\n");
    }
    return 0;
}
