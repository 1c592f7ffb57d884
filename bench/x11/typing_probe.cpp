// Prints, per editor and text, the characters per second and whether the text
// arrived exactly, for three ways of typing: this program's backend, a bare
// XTest burst (every key at once, no pacing, no checks) and `xdotool type`.
// Editors save with Ctrl+S, which they handle only after every typed key, so
// the time until the file is complete is the time the editor needed.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include "platform/x11/x11delivery.h"
#include "snippets/tablesnippets.h"

#include "platform/x11/keyplan.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11keymapreader.h"
#include "platform/x11/x11windows.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdio>
#include <functional>

using namespace Tavix;
using namespace Tavix::X11;

namespace {

bool waitFor(const std::function<bool()> &condition, int limitMs)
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

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every key of the plan at once: what an unpaced sender achieves.
void burst(const QString &text)
{
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    Display *dpy = connection->display();
    const std::optional<KeymapModel> keymap = readKeymap(dpy);
    const KeyPlan plan = planKeys(text, *keymap, readKeyboardState(dpy).group);
    unsigned held = 0;
    for (const PlanStep &step : plan.steps) {
        for (const SpareBinding &binding : step.bindings) {
            KeySym symbols[2] = { binding.keysym, binding.keysym };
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
    // The bindings stay until the editor is closed: this is a measurement.
}

void pressCtrlS()
{
    const std::unique_ptr<X11Connection> connection = X11Connection::open();
    Display *dpy = connection->display();
    const KeyCode control = XKeysymToKeycode(dpy, XK_Control_L), s = XKeysymToKeycode(dpy, XK_s);
    XTestFakeKeyEvent(dpy, control, True, CurrentTime);
    XTestFakeKeyEvent(dpy, s, True, CurrentTime);
    XTestFakeKeyEvent(dpy, s, False, CurrentTime);
    XTestFakeKeyEvent(dpy, control, False, CurrentTime);
    XSync(dpy, False);
}

struct Sample {
    const char *name;
    QString text;
};

struct Run {
    QString editor, sample, method;
    qsizetype characters = 0;
    double seconds = 0;
    bool exact = false;
};

class Probe {
public:
    explicit Probe(const QString &directory)
        : dir(directory)
    {
    }

    Run run(const QString &editor, const Sample &sample, const QString &method)
    {
        Run result { editor, QString::fromLatin1(sample.name), method, sample.text.size() };
        const QString path = QStringLiteral("%1/probe%2.txt").arg(dir).arg(++counter);
        QFile::remove(path);
        QProcess process;
        QString title = QStringLiteral("probe%1.txt").arg(counter);
        QByteArray expected = sample.text.toUtf8();
        if (editor == QLatin1String("xterm")) {
            title = QStringLiteral("Probe Terminal %1").arg(counter);
            process.start(QStringLiteral("xterm"),
                { QStringLiteral("-u8"), QStringLiteral("-T"), title, QStringLiteral("-e"), QStringLiteral("sh"),
                    QStringLiteral("-c"), QStringLiteral("stty raw -echo; exec cat > '%1'").arg(path) });
            expected.replace("\r\n", "\r").replace('\n', '\r');
        } else {
            QFile(path).open(QIODevice::WriteOnly); // an existing file saves without a dialog
            if (editor == QLatin1String("featherpad"))
                title = path; // FeatherPad shows the whole path
            // A standalone FeatherPad: the one closing would else take the file.
            process.start(editor,
                editor == QLatin1String("featherpad") ? QStringList { QStringLiteral("--standalone"), path }
                                                      : QStringList { path });
            expected.replace("\r\n", "\n").replace('\r', '\n');
        }
        X11Delivery delivery;
        DeliveryResult activation;
        if (!waitFor(
                [&] {
                    activation = delivery.deliver(title, QString());
                    if (!activation.ok() && editor == QLatin1String("mousepad")
                        && delivery.deliver(path, QString()).ok())
                        title = path; // Mousepad may show the whole path
                    return activation.ok() || title == path;
                },
                30000)) {
            std::printf("%s did not come up: %s\n", qPrintable(editor), qPrintable(activation.detail));
            return result;
        }
        QThread::msleep(300); // let the editor settle after start-up

        QElapsedTimer clock;
        clock.start();
        if (method == QLatin1String("engine")) {
            const DeliveryResult delivered = delivery.deliver(title, sample.text);
            if (!delivered.ok())
                std::printf("  engine: %s after %lld\n", qPrintable(delivered.detail),
                    static_cast<long long>(delivered.typedCharacters));
        } else if (method == QLatin1String("burst")) {
            burst(sample.text);
        } else {
            QFile input(QStringLiteral("%1/xdotool%2.txt").arg(dir).arg(counter));
            input.open(QIODevice::WriteOnly);
            input.write(sample.text.toUtf8());
            input.close();
            QProcess::execute(QStringLiteral("xdotool"),
                { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--file"),
                    input.fileName() });
        }
        if (editor != QLatin1String("xterm"))
            pressCtrlS();
        // Complete, or no longer growing for a few seconds.
        QByteArray got;
        qint64 lastGrowth = 0;
        qsizetype lastSize = -1;
        waitFor(
            [&] {
                got = contents(path);
                if (got.size() != lastSize) {
                    lastSize = got.size();
                    lastGrowth = clock.elapsed();
                }
                if (got.size() >= expected.size())
                    return true;
                if (editor != QLatin1String("xterm") && clock.elapsed() - lastGrowth > 1000)
                    pressCtrlS(); // a save that ran early; ask again
                return clock.elapsed() - lastGrowth > 8000;
            },
            300000);
        result.seconds = (got.size() >= expected.size() ? clock.elapsed() : lastGrowth) / 1000.0;
        if (got.endsWith('\n') && !expected.endsWith('\n') && editor != QLatin1String("xterm"))
            got.chop(1); // a final newline added on saving
        result.exact = got == expected;
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
        return result;
    }

private:
    QString dir;
    int counter = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList editors = app.arguments().mid(1);
    if (editors.isEmpty())
        editors = { QStringLiteral("xterm"), QStringLiteral("featherpad"), QStringLiteral("mousepad") };

    QTemporaryDir dir;
    QProcess xvfb, openbox;
    int display = 61;
    for (; display <= 69; ++display)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            break;
    if (display > 69) {
        std::printf("no free display among :61 to :69\n");
        return 1;
    }
    xvfb.start(QStringLiteral("Xvfb"),
        { QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("NO_AT_BRIDGE", "1");
    if (!waitFor([] { return X11Connection::open() != nullptr; }, 10000)) {
        std::printf("Xvfb did not start\n");
        return 1;
    }
    openbox.start(QStringLiteral("openbox"), {});
    QThread::msleep(1000);

    QString ascii;
    for (char c = ' '; c <= '~'; ++c)
        ascii += QLatin1Char(c);
    const std::vector<Sample> samples = {
        { "table 99x99", *buildTable(u"99", u"99", QString(), false) },
        { "printable ASCII x10", ascii.repeated(10) },
        { "Unicode sample x10", QStringLiteral("é ß € — “quoted” ‘x’ ñ Ω 中文 😀 … ").repeated(10) },
    };
    const QStringList methods = { QStringLiteral("engine"), QStringLiteral("burst"), QStringLiteral("xdotool") };

    Probe probe(dir.path());
    std::printf(
        "%-10s %-20s %-8s %8s %8s %9s %s\n", "editor", "text", "method", "chars", "seconds", "chars/s", "exact");
    for (const QString &editor : editors)
        for (const Sample &sample : samples)
            for (const QString &method : methods) {
                const Run r = probe.run(editor, sample, method);
                std::printf("%-10s %-20s %-8s %8lld %8.2f %9.0f %s\n", qPrintable(r.editor), qPrintable(r.sample),
                    qPrintable(r.method), static_cast<long long>(r.characters), r.seconds,
                    r.seconds > 0 ? r.characters / r.seconds : 0.0, r.exact ? "yes" : "no");
                std::fflush(stdout);
            }

    openbox.terminate();
    openbox.waitForFinished(3000);
    xvfb.terminate();
    xvfb.waitForFinished(3000);
    return 0;
}
