/*
 * Collects a face name, a size and a colour choice and turns them into one tag string. Browse only
 * fills the face box; nothing is built until OK, which checks the face, stores the tag in m_tag
 * and then accepts the dialog. Cancel rejects without touching m_tag, so the opener has to look at
 * the dialog's result before it reads the tag.
 */
#include "dialogs/fontdialog.h"

#include "common/messagebox.h"
#include "dialogs/fonttag.h"
#include "dialogs/trackstep.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace Tavix {

FontDialog::FontDialog(QWidget *owner, FontMode mode)
    : TagDialog(owner, "frmFont", QStringLiteral("Select Font"), 5760, 1680)
    , m_mode(mode)
{
    label(this, QStringLiteral("lblFontName"), QStringLiteral("Font Name"), 180, 120, 915, 255);
    faceBox = make<QLineEdit>(this, QStringLiteral("txtFont"), 1200, 120, 2295, 315);
    browseButton = button(this, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse"), 3600, 120, 855, 315);
    okButton = button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), 4800, 120, 855, 315);
    cancelButton = button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 4800, 480, 855, 315);
    label(this, QStringLiteral("lblFontSize"), QStringLiteral("Font Size"), 60, 540, 3135, 255)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    sizeSlider = make<TrackStepSlider>(this, QStringLiteral("sldSize"), 60, 900, 3135, 375);
    sizeSlider->setOrientation(Qt::Horizontal);
    sizeSlider->setRange(1, 7); // the HTML font sizes
    sizeSlider->setSingleStep(1);
    // The page step equals the single step, so a page step cannot skip a size.
    sizeSlider->setPageStep(1);
    sizeSlider->setValue(1);
    sizeSlider->setTickPosition(QSlider::TicksBelow);
    sizeSlider->setTickInterval(1);
    sizeSlider->setFocusPolicy(Qt::StrongFocus);

    colorCheck = make<QCheckBox>(this, QStringLiteral("chkColor"), 3540, 900, 915, 195);
    colorCheck->setText(QStringLiteral("Color"));

    chainFocus({ faceBox, browseButton, sizeSlider, colorCheck, okButton, cancelButton });
    faceBox->setFocus(Qt::OtherFocusReason);

    connect(browseButton, &QPushButton::clicked, this, &FontDialog::browseClicked);
    connect(okButton, &QPushButton::clicked, this, &FontDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

void FontDialog::browseClicked()
{
    // Only the face is used. A cancel leaves the typed face alone instead of
    // copying the picker's last one (empty on first use).
    fontPicker.cancelFails = true;
    // The size and the colour check keep their state whatever was picked.
    if (fontPicker.pickFont(this))
        faceBox->setText(fontPicker.fontName);
}

void FontDialog::okClicked()
{
    // The dialog stays open after the message, with the size and colour choice intact.
    if (faceBox->text().isEmpty()) {
        MessageBox::show(this, QStringLiteral("Must select font."), QStringLiteral("Font Error"), MessageBox::Critical);
        return;
    }
    // The tag is stored before accept(), because the opener may read builtTag() as soon as the
    // dialog ends. The slider keeps its value within 1 to 7, so the size needs no check; Arial at
    // 3 gives face="Arial" size=3.
    m_tag = buildFontTag(m_mode, faceBox->text(), sizeSlider->value(), colorCheck->isChecked());
    accept();
}

} // namespace Tavix
