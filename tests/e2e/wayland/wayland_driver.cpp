// Drives the program's delivery backend as the program does, for the
// Wayland end-to-end tests and the benchmark: chooses Qt's platform and the
// backend the same way, then lists the windows or delivers one text.
//
//   wayland_driver platform
//   wayland_driver titles
//   wayland_driver deliver TITLE (--file PATH | --new-html) [--at TYPED COMMAND]
//
// With --at, COMMAND runs through the shell, once, as soon as the backend
// reports at least TYPED characters arrived, before it types on.
// "deliver" prints one line: error=N typed=N stopped=0|1 seconds=S detail=...

#include "platform/keyboarddelivery.h"
#include "platform/platformchoice.h"
#include "snippets/tagsnippets.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

class CommandAtProgress final : public Tavix::DeliveryMonitor {
public:
    CommandAtProgress(qsizetype at_, QByteArray command_)
        : at(at_)
        , command(std::move(command_))
    {
    }
    void progressed(qsizetype typed) override
    {
        if (!command.isEmpty() && typed >= at) {
            if (std::system(command.constData()) != 0)
                std::fprintf(stderr, "command failed: %s\n", command.constData());
            command.clear();
        }
    }

private:
    qsizetype at;
    QByteArray command;
};

int usage()
{
    std::fprintf(stderr,
        "usage: wayland_driver platform | titles | deliver TITLE (--file PATH | --new-html) [--at TYPED COMMAND]\n");
    return 2;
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
    const std::unique_ptr<Tavix::KeyboardDelivery> delivery = Tavix::createPlatformDelivery();
    if (args[0] == QLatin1String("titles")) {
        for (const QString &title : delivery->windowTitles())
            std::printf("%s\n", qPrintable(title));
        return 0;
    }
    if (args[0] != QLatin1String("deliver") || args.size() < 3)
        return usage();

    QString text;
    qsizetype i = 2;
    if (args[i] == QLatin1String("--new-html")) {
        text = Tavix::newHtmlSkeleton();
        i += 1;
    } else if (args[i] == QLatin1String("--file") && i + 1 < args.size()) {
        QFile file(args[i + 1]);
        if (!file.open(QIODevice::ReadOnly))
            return usage();
        text = QString::fromUtf8(file.readAll());
        i += 2;
    } else {
        return usage();
    }
    qsizetype at = 0;
    QByteArray command;
    if (i + 2 < args.size() && args[i] == QLatin1String("--at")) {
        at = args[i + 1].toLongLong();
        command = args[i + 2].toUtf8();
    }

    CommandAtProgress monitor(at, command);
    QElapsedTimer timer;
    timer.start();
    const Tavix::DeliveryResult result = delivery->deliver(args[1], text, monitor);
    std::printf("error=%d typed=%lld stopped=%d seconds=%.3f detail=%s\n", int(result.error),
        static_cast<long long>(result.typedCharacters), int(result.stopped), double(timer.nsecsElapsed()) / 1e9,
        qPrintable(result.detail));
    return 0;
}
