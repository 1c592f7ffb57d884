/*
 * Collects the attributes of an image tag, checks the numeric ones during entry, and builds the
 * tag when OK is clicked. Width, Border and Loop are checked when their field is left, Height at
 * each change; a text that fails is reported and emptied. The loop count and the Infinite box are
 * kept exclusive by two handlers that clear each other. OK stores the built tag before accepting,
 * so the opener can read it after the dialog has closed.
 */
#include "dialogs/imagedialog.h"

#include "common/messagebox.h"
#include "common/numbers.h"
#include "common/programvalues.h"
#include "dialogs/focuslost.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace Tavix {

namespace {

constexpr int LabelLeft = 60;
constexpr int BoxLeft = 1080;
constexpr int SideLeft = 3480;

} // namespace

ImageDialog::ImageDialog(QWidget *owner)
    : TagDialog(owner, "frmImage", QStringLiteral("Image"), 5850, 4410)
{
    // Skipping three characters of the name removes its prefix, so "txtAlt" yields the label
    // "lblAlt". Names passed here must be at least that long.
    auto field = [this](const char *name, const char *caption, int top) {
        label(this, QLatin1String("lbl") + QLatin1String(name + 3), QLatin1String(caption), LabelLeft, top, 915, 255);
        return make<QLineEdit>(this, QLatin1String(name), BoxLeft, top, 2295, 315);
    };
    auto check = [this](const char *name, const char *caption, int left, int top, int width) {
        auto *box = make<QCheckBox>(this, QLatin1String(name), left, top, width, 255);
        box->setText(QLatin1String(caption));
        return box;
    };

    txtDynsrc = field("txtDynsrc", "Dynsrc", 120);
    videoBrowseButton
        = button(this, QStringLiteral("cmdBrowseVideo"), QStringLiteral("Browse"), SideLeft, 120, 855, 315);
    chkControls = check("chkControls", "Dynsrc Controls", BoxLeft, 480, 2295);
    txtSrc = field("txtSrc", "Src", 840);
    imageBrowseButton
        = button(this, QStringLiteral("cmdBrowseImage"), QStringLiteral("Browse"), SideLeft, 840, 855, 315);
    chkIsmap = check("chkIsmap", "IsMap", BoxLeft, 1200, 2295);
    txtUsemap = field("txtUsemap", "UseMap", 1560);
    txtBorder = field("txtBorder", "Border", 1980);
    txtWidth = field("txtWidth", "Width", 2400);
    txtHeight = field("txtHeight", "Height", 2820);
    txtLoop = field("txtLoop", "Loop", 3240);
    chkLoop = check("chkLoop", "Infinite", SideLeft, 3300, 1395);
    txtAlt = field("txtAlt", "Alt Text", 3660);
    label(this, QStringLiteral("lblAlign"), QStringLiteral("Text Align"), LabelLeft, 4080, 915, 255);
    const char *alignCaptions[] = { "Top", "Middle", "Bottom" };
    for (int i = 0; i < 3; ++i) {
        // The three buttons start at 1080, 2100 and 3120. They share the dialog as parent and are
        // its only radio buttons, so Qt keeps them exclusive without a group.
        optAlign[i] = make<QRadioButton>(this, arrayMemberName("optAlign", i), BoxLeft + 1020 * i, 4080, 915, 195);
        optAlign[i]->setText(QLatin1String(alignCaptions[i]));
    }
    // One alignment is chosen from the start, so the tag has an Align value even if the user never
    // touches these buttons.
    optAlign[0]->setChecked(true);
    okButton = button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), 4860, 180, 855, 315);
    cancelButton = button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 4860, 540, 855, 315);

    chainFocus({ txtDynsrc, videoBrowseButton, chkControls, txtSrc, imageBrowseButton, chkIsmap, txtUsemap, txtBorder,
        txtWidth, txtHeight, txtLoop, chkLoop, txtAlt, optAlign[0], optAlign[1], optAlign[2], okButton, cancelButton });
    txtDynsrc->setFocus(Qt::OtherFocusReason);

    connect(videoBrowseButton, &QPushButton::clicked, this, [this] { browse("Video(*.avi)|*.avi", txtDynsrc); });
    connect(imageBrowseButton, &QPushButton::clicked, this,
        [this] { browse("Gif(*.gif)|*.gif|Jpg(*.jpg)|*.jpg", txtSrc); });
    onFocusLost(txtWidth, [this] { checkNumber(txtWidth, "Width must be a number."); });
    onFocusLost(txtBorder, [this] { checkNumber(txtBorder, "Border must be a number."); });
    // Runs on each edit, and also when checkNumber empties the field. That nested call sees an
    // empty text and passes at once, so the message appears once and the recursion ends.
    connect(txtHeight, &QLineEdit::textChanged, this, [this] { checkNumber(txtHeight, "Height must be a number."); });
    onFocusLost(txtLoop, [this] { loopLostFocus(); });
    // Only checking the box clears the count. Unchecking must leave it alone, because
    // loopLostFocus unchecks the box precisely when a valid count was typed.
    connect(chkLoop, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            txtLoop->clear();
    });
    connect(okButton, &QPushButton::clicked, this, &ImageDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

ImageTagFields ImageDialog::fields() const
{
    ImageTagFields f;
    f.dynsrc = txtDynsrc->text();
    f.dynsrcControls = chkControls->isChecked();
    f.src = txtSrc->text();
    f.isMap = chkIsmap->isChecked();
    f.useMap = txtUsemap->text();
    f.border = txtBorder->text();
    f.width = txtWidth->text();
    f.height = txtHeight->text();
    f.loop = txtLoop->text();
    f.loopInfinite = chkLoop->isChecked();
    f.alt = txtAlt->text();
    // Top is the fallback when neither of the other two is checked.
    f.align = optAlign[1]->isChecked() ? ImageAlign::Middle
        : optAlign[2]->isChecked()     ? ImageAlign::Bottom
                                       : ImageAlign::Top;
    return f;
}

// The picker is shared by both buttons, so the filter has to be set again before each use, or the
// image button could offer the video filter.
void ImageDialog::browse(const char *filter, QLineEdit *target)
{
    filePicker.filter = QLatin1String(filter);
    // A cancel must not replace what the user typed with the picker's last
    // name (empty on first use): it ends the click like a failure.
    filePicker.cancelFails = true;
    if (filePicker.pickFile(this))
        target->setText(filePicker.fileName);
}

// An empty field passes, since it simply means the attribute is left out. On failure the message
// comes first, then the field is emptied, so the bad text is still visible behind the message.
bool ImageDialog::checkNumber(QLineEdit *field, const char *message)
{
    const QString text = field->text();
    if (text.isEmpty() || isNumericText(text))
        return true;
    MessageBox::show(this, QLatin1String(message), ApplicationTitle, MessageBox::Critical);
    field->clear();
    dropClickThatMovedFocus();
    return false;
}

// With "3" the box is unchecked; with "abc" the text is reported and emptied and the box keeps its
// state. The early return for an empty field matters: checkNumber would pass it, and Infinite
// would be unchecked merely by tabbing through.
void ImageDialog::loopLostFocus()
{
    if (txtLoop->text().isEmpty())
        return;
    // A count and Infinite exclude each other.
    if (checkNumber(txtLoop, "Loop amount must be a number."))
        chkLoop->setChecked(false);
}

void ImageDialog::okClicked()
{
    // The tag must be stored before accept(), because the opener reads builtTag() as soon as
    // exec() reports acceptance.
    m_tag = buildImageTag(fields());
    accept();
}

} // namespace Tavix
