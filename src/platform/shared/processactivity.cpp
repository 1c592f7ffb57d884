#include "platform/shared/processactivity.h"

#include <QDir>
#include <QFile>
#include <thread>

namespace Tavix {

long long idleCpuNanoseconds(long pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return -1;
    long long total = 0;
    for (const QString &thread : threads) {
        QFile stat(tasks + u'/' + thread + QStringLiteral("/stat"));
        QFile schedstat(tasks + u'/' + thread + QStringLiteral("/schedstat"));
        if (!stat.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly))
            continue; // a thread that just ended
        const QByteArray fields = stat.readAll();
        const qsizetype close = fields.lastIndexOf(')');
        if (close < 0 || close + 2 >= fields.size() || fields[close + 2] == 'R')
            return -1;
        total += schedstat.readLine().split(' ').value(0).toLongLong();
    }
    return total;
}

bool processLoads(long pid, const QByteArray &libraryName)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (pid <= 0 || !maps.open(QIODevice::ReadOnly))
        return false;
    // Read whole: the kernel gives its files no size, so atEnd() holds at once.
    return maps.readAll().contains('/' + libraryName);
}

bool processRuns(long pid) { return pid > 0 && QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }

RestWait waitUntilAtRest(long pid, std::chrono::milliseconds probe, std::chrono::milliseconds patience,
    const std::function<bool()> &stop, const std::function<void()> &look)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    long long before = -1;
    for (int still = 0; still < 2;) {
        if (!processRuns(pid))
            return RestWait::Gone;
        if (std::chrono::steady_clock::now() > deadline)
            return RestWait::OutOfPatience;
        if (stop && stop())
            return RestWait::Stopped;
        std::this_thread::sleep_for(probe);
        if (look)
            look();
        const long long now = idleCpuNanoseconds(pid);
        still = now >= 0 && now == before ? still + 1 : 0;
        before = now;
    }
    return RestWait::AtRest;
}

} // namespace Tavix
