#include "common/popupclickthrough.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace Tavix {

PopupClickThrough::PopupClickThrough(QWidget *popup)
    : QObject(popup)
    , m_popup(popup)
{
    popup->installEventFilter(this);
}

bool PopupClickThrough::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_popup || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    const QPointF global = press->globalPosition();
    if (m_popup->rect().contains(m_popup->mapFromGlobal(global).toPoint()))
        return false;
    m_popup->hide();
    QWidget *target = QApplication::widgetAt(global.toPoint());
    if (!target || target->window() == m_popup)
        return true;
    // The press went to the popup, so the release that follows would find
    // the control not pressed: hand it a whole click of its own.
    const QPointF local = target->mapFromGlobal(global);
    QCoreApplication::postEvent(target,
        new QMouseEvent(
            QEvent::MouseButtonPress, local, global, press->button(), press->buttons(), press->modifiers()));
    QCoreApplication::postEvent(target,
        new QMouseEvent(QEvent::MouseButtonRelease, local, global, press->button(), Qt::NoButton, press->modifiers()));
    return true;
}

} // namespace Tavix
