#include "dialogs/trackstep.h"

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
    if (event->button() == Qt::LeftButton && handle.contains(at)) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool pastHandle
        = orientation() == Qt::Horizontal ? at.x() > handle.center().x() : at.y() < handle.center().y();
    triggerAction(pastHandle != invertedAppearance() ? SliderPageStepAdd : SliderPageStepSub);
}

void makeTrackClicksStep(QAbstractSlider *scrollBar)
{
    auto *style = new TrackStepStyle;
    style->setParent(scrollBar);
    scrollBar->setStyle(style);
}

} // namespace Tavix
