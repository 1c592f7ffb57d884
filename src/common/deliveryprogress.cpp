#include "common/deliveryprogress.h"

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

QString deliveryProgressText(const QString &title, qsizetype total, bool escapeStops)
{
    QString text = QStringLiteral("Typing %1 characters into \u201c%2\u201d").arg(total).arg(title);
    if (escapeStops)
        text += QStringLiteral(" (Esc stops)");
    return text;
}

DeliveryProgress::DeliveryProgress(QWidget *anchor, bool escapeStops)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_anchor(anchor)
    , m_escapeStops(escapeStops)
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
    connect(m_showLater, &QTimer::timeout, this, [this] {
        if (m_busy) {
            if (m_anchor)
                move(m_anchor->frameGeometry().bottomLeft());
            show();
        }
    });
    connect(stop, &QPushButton::clicked, this, &DeliveryProgress::stopClicked);
}

void DeliveryProgress::started(const QString &title, qsizetype total)
{
    m_busy = true;
    m_label->setText(deliveryProgressText(title, total, m_escapeStops));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    if (!isVisible())
        m_showLater->start();
}

void DeliveryProgress::progressed(qsizetype typed, qsizetype total)
{
    m_bar->setValue(total > 0 ? int(typed * 100 / total) : 100);
}

void DeliveryProgress::allDone()
{
    m_busy = false;
    m_showLater->stop();
    hide();
}

} // namespace Tavix
