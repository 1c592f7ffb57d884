#include "dialogs/clicklabel.h"

#include <QMouseEvent>

namespace Tavix {

void ClickLabel::setBackColor(const QColor &color)
{
    setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(color.name()));
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release both on the label.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

} // namespace Tavix
