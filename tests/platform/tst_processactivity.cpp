// What the kernel tells of a local process: whether it runs, what it has
// loaded, and whether it is at rest, for this test and its children.

#include "platform/shared/processactivity.h"

#include <QProcess>
#include <QTest>

#include <chrono>
#include <thread>
#include <unistd.h>

using namespace Tavix;

class TestProcessActivity : public QObject {
    Q_OBJECT

private slots:
    void readsWhatAProcessHasLoaded_data();
    void readsWhatAProcessHasLoaded();
    void restsOnlyWhenAsleep();
    void goneProcesses();
};

void TestProcessActivity::readsWhatAProcessHasLoaded_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("Qt's core") << QByteArray("libQt6Core.so") << true;
    QTest::newRow("only a file name's start") << QByteArray("libQt6Co") << true;
    QTest::newRow("not its middle") << QByteArray("Qt6Core.so") << false;
    QTest::newRow("Qt's Wayland client") << QByteArray("libQt6WaylandClient.so") << false;
}

void TestProcessActivity::readsWhatAProcessHasLoaded()
{
    QFETCH(QByteArray, library);
    QFETCH(bool, loaded);
    QCOMPARE(processLoads(long(getpid()), library), loaded);
}

void TestProcessActivity::restsOnlyWhenAsleep()
{
    QProcess sleeper;
    QProcess spinner;
    sleeper.start(QStringLiteral("sleep"), { QStringLiteral("30") });
    spinner.start(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("while :; do :; done") });
    QVERIFY(sleeper.waitForStarted() && spinner.waitForStarted());
    // Asleep, with its CPU time standing still.
    long long first = -1;
    QTRY_VERIFY((first = idleCpuNanoseconds(long(sleeper.processId()))) >= 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCOMPARE(idleCpuNanoseconds(long(sleeper.processId())), first);
    // A process that spins is running or waiting to run, whenever looked at.
    for (int probe = 0; probe < 20; ++probe) {
        const long long cpu = idleCpuNanoseconds(long(spinner.processId()));
        QVERIFY2(cpu < 0, QByteArray::number(cpu));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sleeper.kill();
    spinner.kill();
    sleeper.waitForFinished();
    spinner.waitForFinished();
}

void TestProcessActivity::goneProcesses()
{
    QVERIFY(processRuns(long(getpid())));
    QVERIFY(!processRuns(0));
    QVERIFY(!processRuns(-1));
    QCOMPARE(idleCpuNanoseconds(-1), -1LL);
    QVERIFY(!processLoads(-1, "libQt6Core.so"));
}

QTEST_GUILESS_MAIN(TestProcessActivity)
#include "tst_processactivity.moc"
