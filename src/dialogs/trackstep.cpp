#include "dialogs/trackstep.h"

#include <QAbstractSlider>
#include <QProxyStyle>

namespace Tavix {

namespace {

class TrackStepStyle final : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        switch (hint) {
        case SH_Slider_AbsoluteSetButtons: return Qt::NoButton;
        case SH_Slider_PageSetButtons: return Qt::LeftButton;
        case SH_ScrollBar_LeftClickAbsolutePosition: return false;
        default: return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

} // namespace

void makeTrackClicksStep(QAbstractSlider *slider)
{
    auto *style = new TrackStepStyle;
    style->setParent(slider);
    slider->setStyle(style);
}

} // namespace Tavix
