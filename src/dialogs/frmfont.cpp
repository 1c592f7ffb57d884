/*
 * Asks for a face name, a size from 1 to 7 and whether a colour attribute is wanted, and makes a
 * tag of them on OK. Browse is a shortcut for typing the face and builds nothing. OK is the one
 * path that writes m_tag; Cancel and closing by rejection leave it as it was, so the tag counts
 * only after an accepted dialog.
 */
#include "dialogs/frmfont.h"

#include "common/messagebox.h"
#include "dialogs/fonttag.h"
#include "dialogs/trackstep.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace Tavix {

frmFont::frmFont(QWidget *owner, qint16 mode)
    : TagDialog(owner, "frmFont", QStringLiteral("Select Font"), 5760, 1680)
    , m_mode(mode)
{
    label(this, QStringLiteral("Label1"), QStringLiteral("Font Name"), 180, 120, 915, 255);
    txtFont = make<QLineEdit>(this, QStringLiteral("txtFont"), 1200, 120, 2295, 315);
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("&Browse"), 3600, 120, 855, 315);
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("&OK"), 4800, 120, 855, 315);
    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("&Cancel"), 4800, 480, 855, 315);
    label(this, QStringLiteral("Label2"), QStringLiteral("Font Size"), 60, 540, 3135, 255)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    S1 = make<TrackStepSlider>(this, QStringLiteral("S1"), 60, 900, 3135, 375);
    S1->setOrientation(Qt::Horizontal);
    // The range is set before the value, since a slider forces its value into the range it has at
    // that time.
    S1->setRange(1, 7); // the HTML font sizes
    S1->setSingleStep(1);
    S1->setPageStep(1);
    S1->setValue(1);
    S1->setTickPosition(QSlider::TicksBelow);
    S1->setTickInterval(1);
    S1->setFocusPolicy(Qt::StrongFocus);

    chkColor = make<QCheckBox>(this, QStringLiteral("chkColor"), 3540, 900, 915, 195);
    chkColor->setText(QStringLiteral("Color"));

    // The focus chain runs through the inputs first and ends with OK and Cancel.
    chainFocus({ txtFont, Command1, S1, chkColor, Command2, Command3 });
    txtFont->setFocus(Qt::OtherFocusReason);

    connect(Command1, &QPushButton::clicked, this, &frmFont::browseClicked);
    connect(Command2, &QPushButton::clicked, this, &frmFont::okClicked);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

void frmFont::browseClicked()
{
    // Only the face is used. A cancel leaves the typed face alone instead of
    // copying the picker's last one (empty on first use).
    CD.CancelError = true;
    // A picked face replaces the whole text of the box, and can still be edited before OK.
    if (CD.ShowFont(this))
        txtFont->setText(CD.FontName);
}

void frmFont::okClicked()
{
    if (txtFont->text().isEmpty()) {
        MessageBox::show(this, QStringLiteral("Must select font."), QStringLiteral("Font Error"), MessageBox::Critical);
        // Neither m_tag nor the dialog's result is touched on this path, so the user can enter a
        // face and try again.
        return;
    }
    m_tag = buildFontTag(m_mode, txtFont->text(), S1->value(), chkColor->isChecked());
    // Comes after the tag is stored, because accepting lets the opener go on and read it.
    accept();
}

} // namespace Tavix
