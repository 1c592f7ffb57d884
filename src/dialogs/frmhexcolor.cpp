/*
 * Offers fixed swatches and a mixing area, and hands the chosen colour to the paste object as
 * text. A swatch delivers a text worked out once at construction; the mixed sample asks GetHex at
 * each click. The three bars hold the mixed colour, and every change of a bar goes through
 * scrollChanged, which repaints the sample and renews that bar's caption.
 */
#include "dialogs/frmhexcolor.h"

#include "delivery/pastetag.h"
#include "dialogs/clicklabel.h"
#include "dialogs/colortext.h"
#include "dialogs/trackstep.h"

#include <QPushButton>
#include <QScrollBar>

namespace Tavix {

namespace {

const char *const BarNames[] = { "Red ", "Green ", "Blue " };

// The index must be 0 to 2. Bar 0 at value 10 gives "Red 0AH".
QString barCaption(int index, int value) { return QLatin1String(BarNames[index]) + hexByte(value) + u'H'; }

} // namespace

// The click handlers keep a reference to paste, so that object must outlive the dialog.
frmHexColor::frmHexColor(QWidget *owner, const PasteTag &paste)
    : TagDialog(owner, "frmHexColor", QStringLiteral("Color Palette"), 7695, 1695)
{
    for (int i = 0; i < PaletteSize; ++i) {
        // Two rows of eight: swatch 9 is second in the lower row, at left 900 and top 480.
        const int left = 60 + 840 * (i % 8);
        const int top = i < 8 ? 120 : 480;
        lblColor[i] = make<ClickLabel>(this, arrayMemberName("lblColor", i), left, top, 795, 315);
        lblColor[i]->setBackColor(paletteColor(i));
        const QString text = colorText(paletteColor(i));
        lblColor[i]->setProperty("colorText", text); // kept, not shown
        // The text is captured by value because the local ends with this pass of the loop; swatch
        // 9 delivers "#0000FF".
        connect(lblColor[i], &ClickLabel::clicked, this, [text, &paste] { paste(text); });
    }
    const char *designCaptions[] = { "Red", "Green", "Blue" };
    for (int i = 0; i < 3; ++i) {
        const int top = 900 + 240 * i;
        lblRed[i] = label(this, arrayMemberName("lblRed", i), QLatin1String(designCaptions[i]), 60, top, 1515, 195);
        lblRed[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        HScroll1[i] = make<StepScrollBar>(this, arrayMemberName("HScroll1", i), 1680, top, 4215, 195);
        // This range keeps each component within the two digits hexByte is meant for.
        HScroll1[i]->setRange(0, 255);
        HScroll1[i]->setPageStep(5);
        HScroll1[i]->setSingleStep(1);
        HScroll1[i]->setFocusPolicy(Qt::StrongFocus);
        // A dragged thumb changes the value once, where it is let go.
        HScroll1[i]->setTracking(false);
    }
    lblRGB = make<ClickLabel>(this, QStringLiteral("lblRGB"), 5940, 900, 795, 675);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("&Close"), 6840, 240, 795, 315);
    chainFocus({ HScroll1[0], HScroll1[1], HScroll1[2], Command1 });

    // The captions are set by hand and the signals connected afterwards, so setting the start
    // value does not call scrollChanged.
    for (int i = 0; i < 3; ++i) {
        HScroll1[i]->setValue(0);
        lblRed[i]->setText(barCaption(i, 0));
        connect(HScroll1[i], &QScrollBar::valueChanged, this, [this, i] { scrollChanged(i); });
    }
    // Needed once here because no signal has painted the sample yet; it reads all three bars, so
    // they must exist.
    showMix();
    connect(lblRGB, &ClickLabel::clicked, this, [this, &paste] { paste(GetHex()); });
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

// Bars at 255, 128 and 0 give "#FF8000".
QString frmHexColor::GetHex() const
{
    return colorText(HScroll1[0]->value(), HScroll1[1]->value(), HScroll1[2]->value());
}

void frmHexColor::scrollChanged(int index)
{
    showMix();
    // Only the moved bar's caption is renewed, as the other two values have not changed.
    lblRed[index]->setText(barCaption(index, HScroll1[index]->value()));
}

// Uses the same three values in the same order as GetHex, so the colour shown is the colour
// delivered.
void frmHexColor::showMix()
{
    lblRGB->setBackColor(QColor(HScroll1[0]->value(), HScroll1[1]->value(), HScroll1[2]->value()));
}

} // namespace Tavix
