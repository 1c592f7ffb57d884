#pragma once
// Lists the titles of the open windows on a thread of its own, so that
// typing into Document Title never waits for the desktop (on some desktops
// a listing loads a script into the compositor and waits for its answer).
// One listing runs at a time; requests made meanwhile become one more
// listing after it, so the last keystroke is always answered.

#include <QObject>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Tavix {

class KeyboardDelivery;

class WindowTitleLister : public QObject {
    Q_OBJECT
public:
    explicit WindowTitleLister(KeyboardDelivery &backend, QObject *parent = nullptr);
    ~WindowTitleLister() override;

    // Lists the windows again; listed() tells the titles, on this object's
    // thread.
    void request();
    // No listing runs or waits to run.
    bool isIdle() const;

signals:
    void listed(const QStringList &titles);

private:
    void run();

    KeyboardDelivery &m_backend;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false;
    int m_unreported = 0; // listings begun whose titles are not told yet
    bool m_quit = false;
    std::thread m_worker;
};

} // namespace Tavix
