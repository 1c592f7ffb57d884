/*
 * Declares a dialog that owns its input widgets through Qt parenting and sends finished snippets
 * to a paste target supplied by the opener. Private helpers build the frames and fields, fields()
 * collects their contents, and elementClicked delivers.
 */
#pragma once
// frmHtmlForm, the form elements dialog: eight element buttons, each
// checking its fields and delivering one form control. Stays open after
// every delivery and every error.

#include "dialogs/formtags.h"
#include "dialogs/tagdialog.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace Tavix {

class PasteTag;

class frmHtmlForm : public TagDialog {
    Q_OBJECT
public:
    frmHtmlForm(QWidget *owner, const PasteTag &paste);

    FormFields fields() const;

private:
    // Held by reference, not owned: the opener must keep the target alive until the dialog is
    // gone.
    const PasteTag &m_paste;
    QGroupBox *frame(const char *name, const char *caption, int left, int top, int width, int height);
    QPushButton *elementButton(QGroupBox *frame, const char *name, const char *caption, FormElement element);
    QLineEdit *fieldIn(QWidget *parent, const QString &name, const char *caption, int top);
    std::array<QRadioButton *, 2> valuePair(QGroupBox *frame, const char *array);
    void elementClicked(FormElement element);
    void recomputeMaxLength();

    // The widget pointers below do not own anything; each widget is deleted by its Qt parent. They
    // are null until the constructor assigns them.
    QPushButton *cmdCheckbox = nullptr;
    // Index 0 is True, index 1 is False; the same holds for optRadio.
    std::array<QRadioButton *, 2> optCheckbox {};
    QLineEdit *txtcheckbox = nullptr;
    QPushButton *cmdradio = nullptr;
    std::array<QRadioButton *, 2> optRadio {};
    QLineEdit *txtradio = nullptr;
    QPushButton *cmdSubmit = nullptr;
    QLineEdit *txtSubmit = nullptr;
    QPushButton *cmdReset = nullptr;
    QLineEdit *txtReset = nullptr;
    QPushButton *cmText = nullptr;
    QLineEdit *txtTextName = nullptr;
    QLineEdit *txtTextSize = nullptr;
    QLineEdit *txtTextMax = nullptr;
    QCheckBox *chkPassword = nullptr;
    QPushButton *cmdTextArea = nullptr;
    QLineEdit *txtTAName = nullptr;
    QLineEdit *txtTASizeCols = nullptr;
    QLineEdit *txtTASizeRows = nullptr;
    // Rewritten by recomputeMaxLength when a size field is left.
    QLineEdit *txtTAMax = nullptr;
    QPushButton *cmdHidden = nullptr;
    // Index 0 is the name, index 1 the value.
    std::array<QLineEdit *, 2> txtHidden {};
    QLineEdit *txtFormCaption = nullptr;
    QCheckBox *chkLineBreak = nullptr;
    QPushButton *cmdForms = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace Tavix
