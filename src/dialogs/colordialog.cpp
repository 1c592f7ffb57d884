/*
 * Builds a palette of swatches and three bars that mix a colour, and pastes the text of whichever
 * colour is clicked. A bar's change runs through scrollChanged(), which repaints the sample and
 * that bar's caption; a click on the sample reads the bars afresh through GetHex().
 */
#include "dialogs/colordialog.h"

#include "delivery/pastetag.h"
#include "dialogs/clicklabel.h"
#include "dialogs/colortext.h"
#include "dialogs/trackstep.h"

#include <QPushButton>
#include <QScrollBar>

namespace Tavix {

namespace {

const char *const BarNames[] = { "Red ", "Green ", "Blue " };

QString barCaption(int index, int value) { return QLatin1String(BarNames[index]) + hexByte(value) + u'H'; }

} // namespace

ColorDialog::ColorDialog(QWidget *owner, const PasteTag &paste)
    : TagDialog(owner, "frmHexColor", QStringLiteral("Color Palette"), 7695, 1695)
{
    for (int i = 0; i < PaletteSize; ++i) {
        // Eight swatches to a row: index 9 lands at left 60 + 840 = 900, top 480. There are just
        // two rows, so an index of 16 would cover index 8.
        const int left = 60 + 840 * (i % 8);
        const int top = i < 8 ? 120 : 480;
        swatches[i] = make<ClickLabel>(this, arrayMemberName("lblColor", i), left, top, 795, 315);
        swatches[i]->setBackColor(paletteColor(i));
        const QString text = colorText(paletteColor(i));
        swatches[i]->setProperty("colorText", text); // kept, not shown
        // The text is copied into the handler but paste is held by reference, so it must outlive
        // the dialog.
        connect(swatches[i], &ClickLabel::clicked, this, [text, &paste] { paste(text); });
    }
    const char *designCaptions[] = { "Red", "Green", "Blue" };
    for (int i = 0; i < 3; ++i) {
        const int top = 900 + 240 * i;
        barLabels[i] = label(this, arrayMemberName("lblRed", i), QLatin1String(designCaptions[i]), 60, top, 1515, 195);
        barLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        colorBars[i] = make<StepScrollBar>(this, arrayMemberName("hsbColor", i), 1680, top, 4215, 195);
        // Matches the range QColor accepts for each part.
        colorBars[i]->setRange(0, 255);
        colorBars[i]->setPageStep(5);
        colorBars[i]->setSingleStep(1);
        // A QScrollBar takes no focus by default; the focus chain and the arrow keys need it.
        colorBars[i]->setFocusPolicy(Qt::StrongFocus);
        // A dragged thumb changes the value once, where it is let go.
        colorBars[i]->setTracking(false);
    }
    mixedSample = make<ClickLabel>(this, QStringLiteral("lblRGB"), 5940, 900, 795, 675);
    closeButton = button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 6840, 240, 795, 315);
    chainFocus({ colorBars[0], colorBars[1], colorBars[2], closeButton });

    // Values and captions are set before connecting, so no handler runs during setup; showMix()
    // then paints the first sample.
    for (int i = 0; i < 3; ++i) {
        colorBars[i]->setValue(0);
        barLabels[i]->setText(barCaption(i, 0));
        connect(colorBars[i], &QScrollBar::valueChanged, this, [this, i] { scrollChanged(i); });
    }
    showMix();
    connect(mixedSample, &ClickLabel::clicked, this, [this, &paste] { paste(GetHex()); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

QString ColorDialog::GetHex() const
{
    return colorText(colorBars[0]->value(), colorBars[1]->value(), colorBars[2]->value());
}

void ColorDialog::scrollChanged(int index)
{
    showMix();
    barLabels[index]->setText(barCaption(index, colorBars[index]->value()));
}

void ColorDialog::showMix()
{
    mixedSample->setBackColor(QColor(colorBars[0]->value(), colorBars[1]->value(), colorBars[2]->value()));
}

} // namespace Tavix
