// Listing the windows for Document Title off the GUI thread: asking never
// waits for the desktop, and requests made while a listing runs become one
// more listing, whose titles come last.

#include "common/windowtitlelister.h"
#include "platform/keyboarddelivery.h"

#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <mutex>

using namespace Tavix;

namespace {

// Lists "window N" for the Nth listing, each held until released.
class ParkedDesktop final : public KeyboardDelivery {
public:
    DeliveryResult deliver(const QString &, const QString &, DeliveryMonitor &) override { return {}; }
    QStringList windowTitles() override
    {
        std::unique_lock lock(mutex);
        const int number = ++listings;
        parked = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        parked = false;
        return { QStringLiteral("window %1").arg(number) };
    }
    bool waitUntilParked()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return parked; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    int listingsSoFar()
    {
        std::lock_guard lock(mutex);
        return listings;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool parked = false;
    bool released = false;
    int listings = 0;
};

} // namespace

class TestWindowTitleLister : public QObject {
    Q_OBJECT
private slots:
    void askingNeverWaitsAndTheLastAskIsAnswered()
    {
        ParkedDesktop desktop;
        WindowTitleLister lister(desktop);
        QSignalSpy listed(&lister, &WindowTitleLister::listed);
        lister.request();
        QVERIFY(desktop.waitUntilParked());
        // The desktop has not answered, yet every keystroke's request
        // returns at once.
        lister.request();
        lister.request();
        lister.request();
        QVERIFY(!lister.isIdle());
        QCOMPARE(desktop.listingsSoFar(), 1);
        desktop.release();
        QTRY_VERIFY(lister.isIdle());
        QCOMPARE(desktop.listingsSoFar(), 2);
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.last().first().toStringList(), QStringList { "window 2" });
    }
};

QTEST_GUILESS_MAIN(TestWindowTitleLister)
#include "tst_windowtitlelister.moc"
