/*
 * Lays out one frame per form element and delivers the element whose button is clicked. Each
 * button carries its FormElement; a click reads all fields into a FormFields, lets
 * buildFormElement check and build, and either shows the error or hands the snippet to m_paste.
 * The dialog keeps no copy of the input, so the controls are the only state. The one link between
 * fields is Max Length of the text area, which is filled in from columns and rows when either
 * loses the focus.
 */
#include "dialogs/formsdialog.h"

#include "common/messagebox.h"
#include "delivery/pastetag.h"
#include "dialogs/focuslost.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace Tavix {

namespace {

// The frames stand in two columns: the left one ends at 120 + 3135 = 3255, which leaves a gap of
// 165 before the right one.
constexpr int LeftFrames = 120;
constexpr int RightFrames = 3420;
constexpr int FrameWidth = 3135;

} // namespace

// The paste object is kept by reference and used on later clicks, so it must outlive the dialog.
// The controls are made first because the focus chain and the focus-lost hooks below need their
// pointers.
FormsDialog::FormsDialog(QWidget *owner, const PasteTag &paste)
    : TagDialog(owner, "frmHtmlForm", QStringLiteral("Form Tags"), 6720, 6390)
    , m_paste(paste)
{
    QGroupBox *checkboxFrame = frame("fraCheckbox", "CheckBox", LeftFrames, 120, FrameWidth, 1335);
    checkboxButton = elementButton(checkboxFrame, "cmdCheckbox", "Checkbox", FormElement::Checkbox);
    checkboxTrueFalse = valuePair(checkboxFrame, "optCheckbox");
    checkboxNameBox = fieldIn(checkboxFrame, QStringLiteral("txtcheckbox"), "Name", 900);

    QGroupBox *radioFrame = frame("fraRadio", "Radio Button", RightFrames, 120, FrameWidth, 1335);
    radioButton = elementButton(radioFrame, "cmdradio", "Radio", FormElement::Radio);
    radioTrueFalse = valuePair(radioFrame, "optRadio");
    radioNameBox = fieldIn(radioFrame, QStringLiteral("txtradio"), "Name", 900);

    QGroupBox *submitFrame = frame("fraSubmit", "Submit Button", LeftFrames, 1500, FrameWidth, 1095);
    submitButton = elementButton(submitFrame, "cmdSubmit", "Submit", FormElement::Submit);
    submitValueBox = fieldIn(submitFrame, QStringLiteral("txtSubmit"), "Caption", 660);

    QGroupBox *resetFrame = frame("fraReset", "Reset Button", RightFrames, 1500, FrameWidth, 1095);
    resetButton = elementButton(resetFrame, "cmdReset", "Reset", FormElement::Reset);
    resetValueBox = fieldIn(resetFrame, QStringLiteral("txtReset"), "Caption", 660);

    QGroupBox *textFrame = frame("fraText", "Text", LeftFrames, 2640, FrameWidth, 2175);
    textButton = elementButton(textFrame, "cmdText", "Text", FormElement::Text);
    textNameBox = fieldIn(textFrame, QStringLiteral("txtTextName"), "Name", 660);
    textSizeBox = fieldIn(textFrame, QStringLiteral("txtTextSize"), "Size", 1020);
    textMaxLengthBox = fieldIn(textFrame, QStringLiteral("txtTextMax"), "Max Length", 1380);
    passwordCheck = make<QCheckBox>(textFrame, QStringLiteral("chkPassword"), 120, 1800, 2895, 255);
    passwordCheck->setText(QStringLiteral("Password Text"));

    QGroupBox *textAreaFrame = frame("fraTextArea", "Text Area", RightFrames, 2640, FrameWidth, 2175);
    textAreaButton = elementButton(textAreaFrame, "cmdTextArea", "Text Area", FormElement::TextArea);
    textAreaNameBox = fieldIn(textAreaFrame, QStringLiteral("txtTAName"), "Name", 660);
    textAreaColumnsBox = fieldIn(textAreaFrame, QStringLiteral("txtTASizeCols"), "Size Cols", 1020);
    textAreaRowsBox = fieldIn(textAreaFrame, QStringLiteral("txtTASizeRows"), "Size Rows", 1380);
    textAreaMaxLengthBox = fieldIn(textAreaFrame, QStringLiteral("txtTAMax"), "Max Length", 1740);

    QGroupBox *hiddenFrame = frame("fraHidden", "Hidden Text", LeftFrames, 4860, FrameWidth, 1395);
    hiddenButton = elementButton(hiddenFrame, "cmdHidden", "Hidden", FormElement::Hidden);
    // Both boxes share one array name: member 0 is the hidden field's name and member 1 its value,
    // the order in which fields() reads them.
    hiddenBoxes[0] = fieldIn(hiddenFrame, arrayMemberName("txtHidden", 0), "Name", 660);
    hiddenBoxes[1] = fieldIn(hiddenFrame, arrayMemberName("txtHidden", 1), "Value", 1020);

    label(this, QStringLiteral("lblFormCaption"), QStringLiteral("Element Caption"), 3420, 4980, 1455, 255);
    // The caption and the line break check stand outside the frames because several elements share
    // them. Checkbox and Radio put the caption after the control, Text and Text Area before it.
    formCaptionBox = make<QLineEdit>(this, QStringLiteral("txtFormCaption"), 4920, 4920, 1635, 315);
    lineBreakCheck = make<QCheckBox>(this, QStringLiteral("chkLineBreak"), 3420, 5280, 3135, 255);
    lineBreakCheck->setText(QStringLiteral("Line Break after element"));
    // FORM has no fields and no frame, so it is made and connected here instead of through
    // elementButton.
    formButton = button(this, QStringLiteral("cmdForms"), QStringLiteral("FORM"), 3480, 5760, 975, 375);
    connect(formButton, &QPushButton::clicked, this, [this] { elementClicked(FormElement::Form); });
    closeButton = button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 5700, 5760, 855, 375);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The chain follows the frames from left to right and top to bottom, each button before its
    // own fields. A new control has to be added here as well as in its frame.
    chainFocus({ checkboxButton, checkboxTrueFalse[0], checkboxTrueFalse[1], checkboxNameBox, radioButton,
        radioTrueFalse[0], radioTrueFalse[1], radioNameBox, submitButton, submitValueBox, resetButton, resetValueBox,
        textButton, textNameBox, textSizeBox, textMaxLengthBox, passwordCheck, textAreaButton, textAreaNameBox,
        textAreaColumnsBox, textAreaRowsBox, textAreaMaxLengthBox, hiddenButton, hiddenBoxes[0], hiddenBoxes[1],
        formCaptionBox, lineBreakCheck, formButton, closeButton });
    checkboxButton->setFocus(Qt::OtherFocusReason);

    // Leaving a size runs before a click on Text Area reaches the button, so
    // the element carries the fresh product.
    onFocusLost(textAreaColumnsBox, [this] { recomputeMaxLength(); });
    // Both sizes need the hook, since a change to either one makes the product stale.
    onFocusLost(textAreaRowsBox, [this] { recomputeMaxLength(); });

    load();
}

// The name and caption are read as Latin-1, so these literals must stay within that character set.
QGroupBox *FormsDialog::frame(const char *name, const char *caption, int left, int top, int width, int height)
{
    auto *result = make<QGroupBox>(this, QLatin1String(name), left, top, width, height);
    result->setTitle(QLatin1String(caption));
    return result;
}

// All element buttons sit at the same place in their frames. The lambda captures the element by
// value because the parameter is gone by the time of the click.
QPushButton *FormsDialog::elementButton(QGroupBox *frame, const char *name, const char *caption, FormElement element)
{
    QPushButton *result = button(frame, QLatin1String(name), QLatin1String(caption), 120, 240, 975, 375);
    connect(result, &QPushButton::clicked, this, [this, element] { elementClicked(element); });
    return result;
}

// The label's name is the field's with its first three letters exchanged, so "txtTextSize" gets
// "lblTextSize"; the name passed in must therefore start with a three-letter prefix. The label
// sits 30 lower than the field, at 1050 for a field at 1020.
QLineEdit *FormsDialog::fieldIn(QWidget *parent, const QString &name, const char *caption, int top)
{
    label(parent, QStringLiteral("lbl") + name.mid(3), QLatin1String(caption), 120, top + 30, 1035, 255);
    return make<QLineEdit>(parent, name, 1200, top, 1815, 315);
}

std::array<QRadioButton *, 2> FormsDialog::valuePair(QGroupBox *frame, const char *array)
{
    // The pair is a group of its own, being the only option buttons in its
    // frame; "False" is chosen at the start.
    label(frame, QStringLiteral("lbl") + QLatin1String(array).mid(3) + QStringLiteral("Value"), QStringLiteral("Value"),
        1200, 240, 915, 255);
    // Member 0 is "True" and member 1 "False". fields() looks only at member 0, so the order of
    // the captions decides what is delivered.
    std::array<QRadioButton *, 2> pair {};
    const char *captions[] = { "True", "False" };
    for (int i = 0; i < 2; ++i) {
        // The second button stands 915 to the right of the first, at 2115.
        pair[i] = make<QRadioButton>(frame, arrayMemberName(array, i), 1200 + 915 * i, 540, 855, 255);
        pair[i]->setText(QLatin1String(captions[i]));
    }
    pair[1]->setChecked(true);
    return pair;
}

// Takes the texts exactly as typed and checks nothing; the checks belong to buildFormElement,
// which looks only at the fields of the element asked for. A half-filled Text frame therefore does
// not stop a Checkbox.
FormFields FormsDialog::fields() const
{
    FormFields f;
    f.checkboxName = checkboxNameBox->text();
    f.checkboxTrue = checkboxTrueFalse[0]->isChecked();
    f.radioName = radioNameBox->text();
    f.radioTrue = radioTrueFalse[0]->isChecked();
    f.submitCaption = submitValueBox->text();
    f.resetCaption = resetValueBox->text();
    f.textName = textNameBox->text();
    f.textSize = textSizeBox->text();
    f.textMax = textMaxLengthBox->text();
    // The full check state is passed on, not a yes or no, because the builder treats the partly
    // checked state as a case of its own.
    f.password = passwordCheck->checkState();
    f.textAreaName = textAreaNameBox->text();
    f.textAreaCols = textAreaColumnsBox->text();
    f.textAreaRows = textAreaRowsBox->text();
    f.textAreaMax = textAreaMaxLengthBox->text();
    f.hiddenName = hiddenBoxes[0]->text();
    f.hiddenValue = hiddenBoxes[1]->text();
    f.elementCaption = formCaptionBox->text();
    f.lineBreak = lineBreakCheck->isChecked();
    return f;
}

void FormsDialog::elementClicked(FormElement element)
{
    // The fields are read anew on every click, so a delivery reflects what the controls show at
    // that moment.
    const FormSnippet result = buildFormElement(element, fields());
    if (!result.ok()) {
        MessageBox::show(this, result.error, QStringLiteral("Forms Error"), MessageBox::Critical);
        // Returning here keeps a failed element from being delivered; the input stays in place to
        // be corrected.
        return;
    }
    m_paste(result.snippet);
}

// Overwrites whatever Max Length held, so a length typed by hand lasts only until one of the sizes
// next loses the focus. Sizes 40 and 5 give 200. With an overflowing product the box becomes
// empty, and the next Text Area click then asks for a max length.
void FormsDialog::recomputeMaxLength()
{
    textAreaMaxLengthBox->setText(textAreaMaxLength(textAreaColumnsBox->text(), textAreaRowsBox->text()));
}

} // namespace Tavix
