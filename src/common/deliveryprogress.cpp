/*
 * Shows how far a delivery has got, but only once it has lasted 400 ms. started() fills the label,
 * resets the bar and arms a single-shot timer; if the delivery is still busy when that fires,
 * appear() places and shows the widget. progressed() moves the bar whether or not it is on screen,
 * and allDone() disarms the timer and hides. The Stop button only emits stopClicked(), so the
 * widget stays up until allDone() is called.
 */
#include "common/deliveryprogress.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace Tavix {

namespace {

// Short deliveries finish before the progress would appear.
constexpr int ShowAfterMilliseconds = 400;

Qt::WindowFlags flagsFor(DeliveryProgress::Placement placement)
{
    if (placement == DeliveryProgress::Placement::InsideAnchor)
        return Qt::Widget;
    return Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
}

} // namespace

QString deliveryProgressText(const QString &title, qsizetype total, bool escapeStops)
{
    // The title goes in last, so a "%1" inside it is not taken for a placeholder.
    QString text = QStringLiteral("Typing %1 characters into \u201c%2\u201d").arg(total).arg(title);
    if (escapeStops)
        text += QStringLiteral(" (Esc stops)");
    return text;
}

// InsideAnchor needs a non-null anchor, which becomes the parent and owner. OwnWindow has no
// parent, so its creator owns it; a null anchor there just leaves the position unset.
DeliveryProgress::DeliveryProgress(QWidget *anchor, Placement placement, bool escapeStops)
    : QWidget(placement == Placement::InsideAnchor ? anchor : nullptr, flagsFor(placement))
    , m_anchor(anchor)
    , m_placement(placement)
    , m_escapeStops(escapeStops)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_showLater(new QTimer(this))
{
    setObjectName(QStringLiteral("deliveryProgress"));
    setWindowTitle(QStringLiteral("Typing"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto *stop = new QPushButton(QStringLiteral("Stop"), this);
    stop->setObjectName(QStringLiteral("cmdStop"));
    stop->setFocusPolicy(Qt::NoFocus);
    if (placement == Placement::InsideAnchor) {
        // One row over the bottom of the window, on a background of its own.
        setAutoFillBackground(true);
        // Ignored keeps a long title from adding to the width the row asks for; the label gets
        // what the bar and button leave.
        m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(m_label, 1);
        layout->addWidget(m_bar);
        layout->addWidget(stop);
    } else {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
        layout->addWidget(stop, 0, Qt::AlignRight);
    }
    // An explicit hide keeps a child from appearing together with its anchor.
    hide();

    m_showLater->setSingleShot(true);
    m_showLater->setInterval(ShowAfterMilliseconds);
    connect(m_showLater, &QTimer::timeout, this, [this] {
        if (m_busy)
            appear();
    });
    connect(stop, &QPushButton::clicked, this, &DeliveryProgress::stopClicked);
}

void DeliveryProgress::appear()
{
    if (m_placement == Placement::InsideAnchor) {
        const int height = sizeHint().height();
        setGeometry(0, m_anchor->height() - height, m_anchor->width(), height);
        raise();
    } else if (m_anchor) {
        move(m_anchor->frameGeometry().bottomLeft());
    }
    show();
}

void DeliveryProgress::started(const QString &title, qsizetype total)
{
    m_busy = true;
    m_label->setText(deliveryProgressText(title, total, m_escapeStops));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    // A delivery that starts while the widget is still up reuses it without a new delay.
    if (!isVisible())
        m_showLater->start();
}

void DeliveryProgress::progressed(qsizetype typed, qsizetype total)
{
    // Multiplied before dividing, so 1 of 3 gives 33, not 0. An empty delivery counts as complete.
    m_bar->setValue(total > 0 ? int(typed * 100 / total) : 100);
}

void DeliveryProgress::allDone()
{
    m_busy = false;
    m_showLater->stop();
    hide();
}

} // namespace Tavix
