#pragma once
// A private Xvfb for a test program, on a display number nobody uses: Xvfb's
// own search (-displayfd alone) starts at :0, where stale sockets of other
// servers may linger, so we search the given range ourselves and let
// -displayfd tell us when the server is ready. Sets DISPLAY on success.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace Tavix::Testing {

inline bool startPrivateXvfb(QProcess &xvfb, const QString &displayFile, int first, int last, const QString &screen)
{
    for (int display = first; display <= last; ++display) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display))
            || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
            continue;
        QFile::remove(displayFile);
        xvfb.start(QStringLiteral("sh"),
            { QStringLiteral("-c"),
                QStringLiteral("exec Xvfb :%1 -displayfd 3 -screen 0 %2 -nolisten tcp 3>'%3'")
                    .arg(display)
                    .arg(screen, displayFile) });
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QFile file(displayFile);
            number = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (number.endsWith('\n') || xvfb.state() == QProcess::NotRunning || clock.elapsed() > 15000)
                break;
            QThread::msleep(20);
        }
        if (!number.endsWith('\n')) {
            xvfb.kill();
            xvfb.waitForFinished();
            continue; // taken by someone else meanwhile
        }
        qputenv("DISPLAY", ":" + number.trimmed());
        return true;
    }
    return false;
}

} // namespace Tavix::Testing
