#include "core/deliveryqueue.h"

#include <QElapsedTimer>
#include <algorithm>

namespace Tavix {

namespace {

// A slice aims at this much typing time; the first one is small so that a
// short snippet goes in one call and a long one reports progress early.
constexpr double SliceSeconds = 0.25;
constexpr qsizetype FirstSlice = 2000;
// Each slice finds and activates the window again; a floor keeps that
// fixed cost small beside the typing.
constexpr qsizetype SmallestSlice = 1000;

} // namespace

DeliveryQueue::DeliveryQueue(KeyboardDelivery *backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
{
    qRegisterMetaType<Tavix::DeliveryResult>();
    m_worker = std::thread([this] { run(); });
}

DeliveryQueue::~DeliveryQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_stop = true;
    m_wake.notify_all();
    m_worker.join();
}

void DeliveryQueue::enqueue(const QString &title, const QString &text)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({ title, text });
        m_busy = true;
    }
    m_wake.notify_all();
}

void DeliveryQueue::stop()
{
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
    m_stop = true;
}

qsizetype DeliveryQueue::sliceEnd(const QString &text, qsizetype from, qsizetype wanted)
{
    qsizetype end = std::min(text.size(), from + std::max<qsizetype>(wanted, 1));
    if (end < text.size() && end > from + 1) {
        if (text[end - 1] == u'\r' && text[end] == u'\n')
            --end;
        else if (text[end - 1].isHighSurrogate())
            --end;
    }
    return end;
}

void DeliveryQueue::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_stop = false;
        }
        typeJob(job);
        std::lock_guard lock(m_mutex);
        if (m_jobs.empty()) {
            m_busy = false;
            emit idle();
        }
    }
}

void DeliveryQueue::typeJob(const Job &job)
{
    const qsizetype total = job.text.size();
    emit deliveryStarted(job.title, total);

    DeliveryResult result;
    qsizetype typed = 0;
    qsizetype slice = FirstSlice;
    bool stopped = false;
    // An empty text still activates the window, as a short one would.
    do {
        if (m_stop || m_backend->stopKeyDown()) {
            stopped = true;
            break;
        }
        const qsizetype length = sliceEnd(job.text, typed, slice) - typed;
        QElapsedTimer clock;
        clock.start();
        result = m_backend->deliver(job.title, job.text.mid(typed, length));
        typed += result.ok() ? length : std::clamp<qsizetype>(result.typedCharacters, 0, length);
        emit progressed(typed, total);
        if (!result.ok())
            break;
        // Size the next slice from the rate this one reached.
        const double seconds = std::max<qint64>(clock.elapsed(), 1) / 1000.0;
        slice = std::max(SmallestSlice, static_cast<qsizetype>(length / seconds * SliceSeconds));
    } while (typed < total);

    result.typedCharacters = typed;
    if (!result.ok() || stopped) {
        // The deliveries after a failed or stopped one would meet the same
        // trouble, or the error box that is about to take the focus.
        std::lock_guard lock(m_mutex);
        m_jobs.clear();
    }
    emit deliveryFinished(result, total, stopped);
}

} // namespace Tavix
