/*
 * Builds a modal palette of form controls and turns each button click into one HTML snippet. The
 * constructor lays out framed groups at twips positions and ties each element button to one
 * FormElement value. A click reads the current contents of the widgets into a FormFields, hands
 * that to buildFormElement, and then either reports the error or passes the snippet to the paste
 * target. The widgets are the only state, so typed values stay in place from one delivery to the
 * next.
 */
#include "dialogs/frmhtmlform.h"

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

// Both columns share one width: the left one runs from 120 to 3255 and the right one from 3420 to
// 6555, which leaves 165 twips between them and 165 at the right edge of the 6720 wide client
// area.
constexpr int LeftFrames = 120;
constexpr int RightFrames = 3420;
constexpr int FrameWidth = 3135;

} // namespace

// Widgets are created first, then chained for focus, then wired for focus loss, because the later
// steps use member pointers that stay null until their widget exists. The paste target is kept for
// later clicks, so it has to stay valid for as long as the dialog is open.
frmHtmlForm::frmHtmlForm(QWidget *owner, const PasteTag &paste)
    : TagDialog(owner, "frmHtmlForm", QStringLiteral("Form Tags"), 6720, 6390)
    , m_paste(paste)
{
    QGroupBox *checkboxFrame = frame("fraCheckbox", "CheckBox", LeftFrames, 120, FrameWidth, 1335);
    cmdCheckbox = elementButton(checkboxFrame, "cmdCheckbox", "Checkbox", FormElement::Checkbox);
    optCheckbox = valuePair(checkboxFrame, "optCheckbox");
    txtcheckbox = fieldIn(checkboxFrame, QStringLiteral("txtcheckbox"), "Name", 900);

    QGroupBox *radioFrame = frame("fraRadio", "Radio Button", RightFrames, 120, FrameWidth, 1335);
    cmdradio = elementButton(radioFrame, "cmdradio", "Radio", FormElement::Radio);
    optRadio = valuePair(radioFrame, "optRadio");
    txtradio = fieldIn(radioFrame, QStringLiteral("txtradio"), "Name", 900);

    QGroupBox *submitFrame = frame("fraSubmit", "Submit Button", LeftFrames, 1500, FrameWidth, 1095);
    cmdSubmit = elementButton(submitFrame, "cmdSubmit", "Submit", FormElement::Submit);
    txtSubmit = fieldIn(submitFrame, QStringLiteral("txtSubmit"), "Caption", 660);

    QGroupBox *resetFrame = frame("fraReset", "Reset Button", RightFrames, 1500, FrameWidth, 1095);
    cmdReset = elementButton(resetFrame, "cmdReset", "Reset", FormElement::Reset);
    txtReset = fieldIn(resetFrame, QStringLiteral("txtReset"), "Caption", 660);

    QGroupBox *textFrame = frame("fraText", "Text", LeftFrames, 2640, FrameWidth, 2175);
    cmText = elementButton(textFrame, "cmText", "Text", FormElement::Text);
    txtTextName = fieldIn(textFrame, QStringLiteral("txtTextName"), "Name", 660);
    txtTextSize = fieldIn(textFrame, QStringLiteral("txtTextSize"), "Size", 1020);
    txtTextMax = fieldIn(textFrame, QStringLiteral("txtTextMax"), "Max Length", 1380);
    chkPassword = make<QCheckBox>(textFrame, QStringLiteral("chkPassword"), 120, 1800, 2895, 255);
    chkPassword->setText(QStringLiteral("Password Text"));

    QGroupBox *textAreaFrame = frame("fraTextArea", "Text Area", RightFrames, 2640, FrameWidth, 2175);
    cmdTextArea = elementButton(textAreaFrame, "cmdTextArea", "Text Area", FormElement::TextArea);
    txtTAName = fieldIn(textAreaFrame, QStringLiteral("txtTAName"), "Name", 660);
    txtTASizeCols = fieldIn(textAreaFrame, QStringLiteral("txtTASizeCols"), "Size Cols", 1020);
    txtTASizeRows = fieldIn(textAreaFrame, QStringLiteral("txtTASizeRows"), "Size Rows", 1380);
    txtTAMax = fieldIn(textAreaFrame, QStringLiteral("txtTAMax"), "Max Length", 1740);

    QGroupBox *hiddenFrame = frame("fraHidden", "Hidden Text", LeftFrames, 4860, FrameWidth, 1395);
    cmdHidden = elementButton(hiddenFrame, "cmdHidden", "Hidden", FormElement::Hidden);
    // Index 0 holds the name and index 1 the value; fields() relies on that order.
    txtHidden[0] = fieldIn(hiddenFrame, arrayMemberName("txtHidden", 0), "Name", 660);
    txtHidden[1] = fieldIn(hiddenFrame, arrayMemberName("txtHidden", 1), "Value", 1020);

    label(this, QStringLiteral("lblFormCaption"), QStringLiteral("Element Caption"), 3420, 4980, 1455, 255);
    txtFormCaption = make<QLineEdit>(this, QStringLiteral("txtFormCaption"), 4920, 4920, 1635, 315);
    chkLineBreak = make<QCheckBox>(this, QStringLiteral("chkLineBreak"), 3420, 5280, 3135, 255);
    chkLineBreak->setText(QStringLiteral("Line Break after element"));
    cmdForms = button(this, QStringLiteral("cmdForms"), QStringLiteral("FORM"), 3480, 5760, 975, 375);
    // FORM sits outside the frames, so it is connected here by hand, but it takes the same route
    // as the buttons made by elementButton.
    connect(cmdForms, &QPushButton::clicked, this, [this] { elementClicked(FormElement::Form); });
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 5700, 5760, 855, 375);
    // Closing by reject loses nothing, since every snippet was delivered at its own click.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // The order follows the layout row by row, left frame before right. A control added above also
    // needs a place here, or Tab will not reach it in this sequence.
    chainFocus({ cmdCheckbox, optCheckbox[0], optCheckbox[1], txtcheckbox, cmdradio, optRadio[0], optRadio[1], txtradio,
        cmdSubmit, txtSubmit, cmdReset, txtReset, cmText, txtTextName, txtTextSize, txtTextMax, chkPassword,
        cmdTextArea, txtTAName, txtTASizeCols, txtTASizeRows, txtTAMax, cmdHidden, txtHidden[0], txtHidden[1],
        txtFormCaption, chkLineBreak, cmdForms, cmdClose });
    cmdCheckbox->setFocus(Qt::OtherFocusReason);

    // Leaving a size runs before a click on Text Area reaches the button, so
    // the element carries the fresh product.
    onFocusLost(txtTASizeCols, [this] { recomputeMaxLength(); });
    // Either size can change the product, so both fields need the hook.
    onFocusLost(txtTASizeRows, [this] { recomputeMaxLength(); });

    // Centring comes last, once the dialog has its size and contents.
    load();
}

// The group box is a child of the dialog, and the controls placed in it use coordinates relative
// to the frame, so moving a frame moves its contents along.
QGroupBox *frmHtmlForm::frame(const char *name, const char *caption, int left, int top, int width, int height)
{
    auto *result = make<QGroupBox>(this, QLatin1String(name), left, top, width, height);
    result->setTitle(QLatin1String(caption));
    return result;
}

// Every element button has the same place inside its frame, which is why callers pass no position.
QPushButton *frmHtmlForm::elementButton(QGroupBox *frame, const char *name, const char *caption, FormElement element)
{
    QPushButton *result = button(frame, QLatin1String(name), QLatin1String(caption), 120, 240, 975, 375);
    // The element is captured by value because the click comes long after this call has returned.
    connect(result, &QPushButton::clicked, this, [this, element] { elementClicked(element); });
    return result;
}

// Creates a line edit with its label to the left. Only the top varies: rows 360 twips apart, such
// as 660 and 1020, leave 45 between boxes that are 315 high.
QLineEdit *frmHtmlForm::fieldIn(QWidget *parent, const QString &name, const char *caption, int top)
{
    // Dropping the three-letter prefix gives the label its name: "txtSubmit" becomes "lblSubmit".
    // The name must therefore start with a prefix of exactly three characters. The extra 30 twips
    // lower the label text towards the middle of the box.
    label(parent, QStringLiteral("lbl") + name.mid(3), QLatin1String(caption), 120, top + 30, 1035, 255);
    return make<QLineEdit>(parent, name, 1200, top, 1815, 315);
}

// Returns the buttons with True at index 0 and False at index 1. The label name is derived as in
// fieldIn, so "optRadio" gives "lblRadioValue".
std::array<QRadioButton *, 2> frmHtmlForm::valuePair(QGroupBox *frame, const char *array)
{
    // The pair is a group of its own, being the only option buttons in its
    // frame; "False" is chosen at the start.
    label(frame, QStringLiteral("lbl") + QLatin1String(array).mid(3) + QStringLiteral("Value"), QStringLiteral("Value"),
        1200, 240, 915, 255);
    std::array<QRadioButton *, 2> pair {};
    const char *captions[] = { "True", "False" };
    for (int i = 0; i < 2; ++i) {
        // The two buttons start at 1200 and 2115, side by side within the frame width.
        pair[i] = make<QRadioButton>(frame, arrayMemberName(array, i), 1200 + 915 * i, 540, 855, 255);
        pair[i]->setText(QLatin1String(captions[i]));
    }
    pair[1]->setChecked(true);
    return pair;
}

// Takes a snapshot of all inputs as they stand. Sizes and lengths go out as raw text, so any
// checking is left to the code that receives them.
FormFields frmHtmlForm::fields() const
{
    FormFields f;
    f.checkboxName = txtcheckbox->text();
    // Reading the first button is enough: the two exclude each other and one is checked from the
    // start.
    f.checkboxTrue = optCheckbox[0]->isChecked();
    f.radioName = txtradio->text();
    f.radioTrue = optRadio[0]->isChecked();
    f.submitCaption = txtSubmit->text();
    f.resetCaption = txtReset->text();
    f.textName = txtTextName->text();
    f.textSize = txtTextSize->text();
    f.textMax = txtTextMax->text();
    // Handed over as a check state, unlike the line break box, which goes as a plain bool.
    f.password = chkPassword->checkState();
    f.textAreaName = txtTAName->text();
    f.textAreaCols = txtTASizeCols->text();
    f.textAreaRows = txtTASizeRows->text();
    f.textAreaMax = txtTAMax->text();
    f.hiddenName = txtHidden[0]->text();
    f.hiddenValue = txtHidden[1]->text();
    f.elementCaption = txtFormCaption->text();
    f.lineBreak = chkLineBreak->isChecked();
    return f;
}

// Shared end point of all element buttons. The fields are read at the click itself, so the snippet
// reflects the latest edits.
void frmHtmlForm::elementClicked(FormElement element)
{
    const FormSnippet result = buildFormElement(element, fields());
    if (!result.ok()) {
        MessageBox::show(this, result.error, QStringLiteral("Forms Error"), MessageBox::Critical);
        // Returning here keeps a failed element from reaching the paste target; the dialog stays
        // open with its fields untouched, ready for correction.
        return;
    }
    m_paste(result.snippet);
}

// Replaces whatever the maximum length box holds. A maximum typed by hand therefore lasts only
// until one of the two size fields loses the focus again.
void frmHtmlForm::recomputeMaxLength()
{
    txtTAMax->setText(textAreaMaxLength(txtTASizeCols->text(), txtTASizeRows->text()));
}

} // namespace Tavix
