/*
 * Lists window titles on a worker thread, so a slow backend does not hold up the caller. request()
 * sets a flag and wakes run(), which fetches the titles and queues listed() back to this object's
 * thread.
 */
#include "common/windowtitlelister.h"

#include "platform/keyboarddelivery.h"

#include <QMetaObject>

namespace Tavix {

// The worker starts here and may use the mutex and flags at once, so they must be initialised
// before m_worker.
WindowTitleLister::WindowTitleLister(KeyboardDelivery &backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_worker([this] { run(); })
{
}

WindowTitleLister::~WindowTitleLister()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    // Waits for a listing in progress, so the backend must outlive this object.
    m_worker.join();
}

void WindowTitleLister::request()
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    m_wake.notify_all();
}

bool WindowTitleLister::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return !m_pending && m_unreported == 0;
}

void WindowTitleLister::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_quit; });
        if (m_quit)
            return;
        // Requests made before this point merge into one listing; a later one causes another
        // round.
        m_pending = false;
        ++m_unreported;
        lock.unlock();
        const QStringList titles = m_backend.windowTitles();
        // Queued: delivered on this object's thread, and dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, titles] {
                // Emitted before locking, so a slot may call request() or isIdle() without
                // deadlock.
                emit listed(titles);
                std::lock_guard reported(m_mutex);
                --m_unreported;
            },
            Qt::QueuedConnection);
        lock.lock();
    }
}

} // namespace Tavix
