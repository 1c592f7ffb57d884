/*
 * Shows how far a long delivery has got and reports one that failed. The queue emits its signals
 * from its worker thread, so Qt queues them to this widget's thread, where the label, bar and
 * timer may be touched. A start arms the timer, progress moves the bar, and a failure or the
 * queue's idle signal disarms the timer and hides the window.
 */
#include "core/deliveryprogress.h"

#include "core/deliveryqueue.h"
#include "core/messagebox.h"
#include "core/pastetag.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Tavix {

namespace {

// Short deliveries finish before the window would appear.
constexpr int ShowAfterMilliseconds = 400;

} // namespace

DeliveryProgress::DeliveryProgress(DeliveryQueue *queue, QWidget *messageParent)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_queue(queue)
    , m_messageParent(messageParent)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_showLater(new QTimer(this))
{
    setObjectName(QStringLiteral("deliveryProgress"));
    setWindowTitle(QStringLiteral("Typing"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *stop = new QPushButton(QStringLiteral("Stop"), this);
    stop->setObjectName(QStringLiteral("cmdStop"));
    stop->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(stop, 0, Qt::AlignRight);

    m_showLater->setSingleShot(true);
    m_showLater->setInterval(ShowAfterMilliseconds);
    // The worker may have finished while its idle signal still waits in the event loop; the busy
    // check keeps the window from flashing up then.
    connect(m_showLater, &QTimer::timeout, this, [this] {
        if (m_queue->isBusy()) {
            if (m_messageParent)
                move(m_messageParent->frameGeometry().bottomLeft());
            show();
        }
    });
    connect(stop, &QPushButton::clicked, m_queue, &DeliveryQueue::stop);
    connect(queue, &DeliveryQueue::deliveryStarted, this, &DeliveryProgress::started);
    connect(queue, &DeliveryQueue::progressed, this, &DeliveryProgress::progressed);
    connect(queue, &DeliveryQueue::deliveryFinished, this, &DeliveryProgress::finished);
    connect(queue, &DeliveryQueue::idle, this, [this] {
        m_showLater->stop();
        hide();
    });
}

void DeliveryProgress::started(const QString &title, qsizetype total)
{
    // The title goes in last, so a %1 inside it is not taken for a placeholder.
    m_label->setText(QStringLiteral("Typing %1 characters into \u201c%2\u201d (Esc stops)").arg(total).arg(title));
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    if (!isVisible())
        m_showLater->start();
}

void DeliveryProgress::progressed(qsizetype typed, qsizetype total)
{
    // Thousandths: 500 of 2000 characters gives 250. An empty text has a total of 0 and fills the
    // bar instead of dividing by it.
    m_bar->setValue(total > 0 ? int(typed * 1000 / total) : 1000);
}

void DeliveryProgress::finished(const DeliveryResult &result, qsizetype total, bool stopped)
{
    if (stopped || result.ok())
        return;
    // The window stays on top, so it goes before the error box opens.
    m_showLater->stop();
    hide();
    MessageBox::show(m_messageParent, tagErrorText(result.typedCharacters, total), QStringLiteral("Tag Error"),
        MessageBox::Critical);
}

} // namespace Tavix
