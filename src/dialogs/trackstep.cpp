/*
 * Makes clicks on a track move by one page instead of jumping to the pointer. The slider does so
 * by handling the mouse press itself, the scroll bar by a proxy style that changes one hint and by
 * its own key table. Both end in triggerAction, which keeps the value within its range.
 */
#include "dialogs/trackstep.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace Tavix {

namespace {

class TrackStepStyle final : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        switch (hint) {
        // With absolute positioning off, QScrollBar treats a left click on the track as a page
        // step.
        case SH_ScrollBar_LeftClickAbsolutePosition: return false;
        default: return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

} // namespace

void TrackStepSlider::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = event->position().toPoint();
    // Only a left press on the handle goes to QSlider, which starts the drag.
    if (event->button() == Qt::LeftButton && handle.contains(at)) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Vertical sliders have their maximum at the top, so a smaller y counts as past the handle.
    const bool pastHandle
        = orientation() == Qt::Horizontal ? at.x() > handle.center().x() : at.y() < handle.center().y();
    // Inverted appearance swaps the direction. With the handle centred at x 50, a click at 120
    // adds a page, or subtracts one when inverted.
    triggerAction(pastHandle != invertedAppearance() ? SliderPageStepAdd : SliderPageStepSub);
}

StepScrollBar::StepScrollBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    auto *style = new TrackStepStyle;
    // setStyle does not take ownership, so the bar becomes the parent and deletes the style with
    // itself.
    style->setParent(this);
    setStyle(style);
}

void StepScrollBar::keyPressEvent(QKeyEvent *event)
{
    // Scroll bars here read their keys reversed, as a document would scroll.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down: action = SliderSingleStepAdd; break;
    case Qt::Key_Left:
    case Qt::Key_Up: action = SliderSingleStepSub; break;
    case Qt::Key_PageDown: action = SliderPageStepAdd; break;
    case Qt::Key_PageUp: action = SliderPageStepSub; break;
    case Qt::Key_End: action = SliderToMaximum; break;
    case Qt::Key_Home: action = SliderToMinimum; break;
    // Keys without an entry keep their QScrollBar behaviour and must return before the action is
    // triggered.
    default: QScrollBar::keyPressEvent(event); return;
    }
    triggerAction(action);
    event->accept();
}

} // namespace Tavix
