// Drives the program's delivery backend as the program does, for the
// Wayland end-to-end tests and the benchmark: chooses Qt's platform and the
// backend the same way, then lists the windows or delivers one text.
//
//   wayland_driver platform
//   wayland_driver titles
//   wayland_driver deliver TITLE TEXT [--at TYPED COMMAND] [--stop-at TYPED] [--stop-when PATH]
//                          [--way keys|paste]
//   wayland_driver print TEXT
//   wayland_driver ctrl LETTER
//   wayland_driver pointer
//   wayland_driver watch
//
// TEXT is --file PATH, --new-html or --table ROWSxCOLUMNS (the Table tab's
// Build); "print" writes it out as UTF-8.
// With --at, COMMAND runs through the shell, once, as soon as the backend
// reports at least TYPED characters arrived, before it types on; with
// --stop-at, the user asks to stop from then on; with --stop-when, once
// PATH exists (a paste reports nothing arrived until the end); --way takes
// that way whatever the window's kind.
// "ctrl" presses Control and the letter on the active window.
// "pointer" adds a pointer to the seat and keeps it until killed.
// "watch" prints the formats of the clipboard, space-separated on one line
// ("-" when empty), at start and each time it changes, reading nothing of it.
// "deliver" prints one line: error=N typed=N stopped=0|1 seconds=S detail=...
// and, first, started=EPOCH_SECONDS on stderr as it calls the backend, then
// first_key=EPOCH_SECONDS as the backend is about to send its first key.

#include "controlshortcut.h"
#include "virtualpointer.h"
#include "platform/keyboarddelivery.h"
#include "platform/platformchoice.h"
#include "platform/shared/wayland/datacontrol.h"
#include "platform/wayland/wlrootsconnection.h"
#include "snippets/tablesnippets.h"
#include "snippets/tagsnippets.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

class CommandAtProgress final : public Tavix::DeliveryMonitor {
public:
    CommandAtProgress(qsizetype at_, QByteArray command_, qsizetype stopAt_, QString stopWhen_)
        : at(at_)
        , command(std::move(command_))
        , stopAt(stopAt_)
        , stopWhen(std::move(stopWhen_))
    {
    }
    bool stopRequested() override
    {
        return (stopAt >= 0 && lastTyped >= stopAt) || (!stopWhen.isEmpty() && QFile::exists(stopWhen));
    }
    Tavix::DeliveryWay wayFor(const QString &windowKind) override
    {
        return way ? *way : Tavix::DeliveryMonitor::wayFor(windowKind);
    }
    std::optional<Tavix::DeliveryWay> way;
    void progressed(qsizetype typed) override
    {
        lastTyped = typed;
        // The backend reports before each batch, the first right before
        // its first key.
        if (!firstKeyTold) {
            std::fprintf(stderr, "first_key=%.6f\n", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
            std::fflush(stderr);
            firstKeyTold = true;
        }
        if (!command.isEmpty() && typed >= at) {
            if (std::system(command.constData()) != 0)
                std::fprintf(stderr, "command failed: %s\n", command.constData());
            command.clear();
        }
    }

private:
    qsizetype at;
    QByteArray command;
    qsizetype stopAt;
    QString stopWhen;
    qsizetype lastTyped = 0;
    bool firstKeyTold = false;
};

int usage()
{
    std::fprintf(stderr,
        "usage: wayland_driver platform | titles | print TEXT | ctrl LETTER | deliver TITLE TEXT [--at TYPED COMMAND] "
        "[--stop-at TYPED] [--stop-when PATH] [--way keys|paste] | pointer | watch\n"
        "       TEXT: --file PATH | --new-html | --table ROWSxCOLUMNS\n");
    return 2;
}

// The text named at args[i], and the index after its arguments; nothing
// when the arguments name none.
std::optional<std::pair<QString, qsizetype>> textFrom(const QStringList &args, qsizetype i)
{
    if (i < args.size() && args[i] == QLatin1String("--new-html"))
        return std::pair { Tavix::newHtmlSkeleton(), i + 1 };
    if (i + 1 >= args.size())
        return std::nullopt;
    if (args[i] == QLatin1String("--file")) {
        QFile file(args[i + 1]);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return std::pair { QString::fromUtf8(file.readAll()), i + 2 };
    }
    const QStringList size = args[i + 1].split(u'x');
    if (args[i] == QLatin1String("--table") && size.size() == 2)
        if (const std::optional<QString> table = Tavix::buildTable(size[0], size[1], QString(), false))
            return std::pair { *table, i + 2 };
    return std::nullopt;
}

int watchClipboard()
{
    const std::unique_ptr<Tavix::DataControl> control = Tavix::DataControl::connect();
    if (!control)
        return 1;
    QByteArray told;
    for (;;) {
        QByteArray line;
        for (const QByteArray &type : control->types(Tavix::Selection::Clipboard))
            line += (line.isEmpty() ? "" : " ") + type;
        if (line.isEmpty())
            line = "-";
        if (line != told) {
            std::printf("%s\n", line.constData());
            std::fflush(stdout);
            told = line;
        }
        std::vector<pollfd> none;
        if (!control->dispatch(std::chrono::milliseconds(-1), none))
            return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    Tavix::choosePlatformBeforeQt();
    QGuiApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("tavix"));
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();

    if (args[0] == QLatin1String("platform")) {
        std::printf("%s\n", qPrintable(QGuiApplication::platformName()));
        return 0;
    }
    if (args[0] == QLatin1String("ctrl") && args.size() == 2 && args[1].size() == 1) {
        const std::unique_ptr<Tavix::Wayland::WlrootsConnection> session = Tavix::Wayland::WlrootsConnection::connect();
        if (!session || !session->canDeliver())
            return 1;
        return Tavix::Wayland::pressControlShortcut(*session, args[1][0].toLatin1()) ? 0 : 1;
    }
    if (args[0] == QLatin1String("watch"))
        return watchClipboard();
    if (args[0] == QLatin1String("pointer"))
        return Tavix::Wayland::holdVirtualPointer() ? 0 : 1;
    const std::unique_ptr<Tavix::KeyboardDelivery> delivery = Tavix::createPlatformDelivery();
    if (args[0] == QLatin1String("titles")) {
        for (const QString &title : delivery->windowTitles())
            std::printf("%s\n", qPrintable(title));
        return 0;
    }
    if (args[0] == QLatin1String("print")) {
        const auto text = textFrom(args, 1);
        if (!text)
            return usage();
        std::fputs(text->first.toUtf8().constData(), stdout);
        return 0;
    }
    if (args[0] != QLatin1String("deliver") || args.size() < 3)
        return usage();
    const auto source = textFrom(args, 2);
    if (!source)
        return usage();
    const QString &text = source->first;
    const qsizetype i = source->second;
    qsizetype at = 0;
    QByteArray command;
    qsizetype stopAt = -1;
    std::optional<Tavix::DeliveryWay> way;
    QString stopWhen;
    for (qsizetype option = i; option + 1 < args.size(); option += 2) {
        if (args[option] == QLatin1String("--at") && option + 2 < args.size()) {
            at = args[option + 1].toLongLong();
            command = args[option + 2].toUtf8();
            ++option;
        } else if (args[option] == QLatin1String("--stop-at")) {
            stopAt = args[option + 1].toLongLong();
        } else if (args[option] == QLatin1String("--stop-when")) {
            stopWhen = args[option + 1];
        } else if (args[option] == QLatin1String("--way") && Tavix::wayNamed(args[option + 1])) {
            way = Tavix::wayNamed(args[option + 1]);
        } else {
            return usage();
        }
    }

    CommandAtProgress monitor(at, command, stopAt, stopWhen);
    monitor.way = way;
    std::fprintf(stderr, "started=%.6f\n", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    std::fflush(stderr);
    QElapsedTimer timer;
    timer.start();
    const Tavix::DeliveryResult result = delivery->deliver(args[1], text, monitor);
    std::printf("error=%d typed=%lld stopped=%d seconds=%.3f detail=%s\n", int(result.error),
        static_cast<long long>(result.typedCharacters), int(result.stopped), double(timer.nsecsElapsed()) / 1e9,
        qPrintable(result.detail));
    return 0;
}
