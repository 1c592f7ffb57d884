/*
 * Ties the controls of the dialog to the snippet builders of formtags. Each element button leads
 * to elementClicked with its own FormElement, which passes the result of fields() to the builder
 * and a good snippet on to m_paste. The pointers are set once in the constructor and must all be
 * set before fields() is called.
 */
#pragma once
// FormsDialog, the form elements dialog: eight element buttons, each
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

class FormsDialog : public TagDialog {
    Q_OBJECT
public:
    FormsDialog(QWidget *owner, const PasteTag &paste);

    // Returns a snapshot; later typing does not change it.
    FormFields fields() const;

private:
    // Refers to the caller's object, which must live as long as the dialog.
    const PasteTag &m_paste;
    QGroupBox *frame(const char *name, const char *caption, int left, int top, int width, int height);
    QPushButton *elementButton(QGroupBox *frame, const char *name, const char *caption, FormElement element);
    QLineEdit *fieldIn(QWidget *parent, const QString &name, const char *caption, int top);
    std::array<QRadioButton *, 2> valuePair(QGroupBox *frame, const char *array);
    void elementClicked(FormElement element);
    void recomputeMaxLength();

    QPushButton *checkboxButton = nullptr;
    // Member 0 is "True", member 1 "False".
    std::array<QRadioButton *, 2> checkboxTrueFalse {};
    QLineEdit *checkboxNameBox = nullptr;
    QPushButton *radioButton = nullptr;
    std::array<QRadioButton *, 2> radioTrueFalse {};
    QLineEdit *radioNameBox = nullptr;
    QPushButton *submitButton = nullptr;
    QLineEdit *submitValueBox = nullptr;
    QPushButton *resetButton = nullptr;
    QLineEdit *resetValueBox = nullptr;
    QPushButton *textButton = nullptr;
    QLineEdit *textNameBox = nullptr;
    QLineEdit *textSizeBox = nullptr;
    QLineEdit *textMaxLengthBox = nullptr;
    QCheckBox *passwordCheck = nullptr;
    QPushButton *textAreaButton = nullptr;
    QLineEdit *textAreaNameBox = nullptr;
    QLineEdit *textAreaColumnsBox = nullptr;
    QLineEdit *textAreaRowsBox = nullptr;
    // Rewritten by recomputeMaxLength, but open to typing too.
    QLineEdit *textAreaMaxLengthBox = nullptr;
    QPushButton *hiddenButton = nullptr;
    // Member 0 holds the name, member 1 the value.
    std::array<QLineEdit *, 2> hiddenBoxes {};
    QLineEdit *formCaptionBox = nullptr;
    // Has no effect on Hidden and FORM, whose snippets never get the break.
    QCheckBox *lineBreakCheck = nullptr;
    QPushButton *formButton = nullptr;
    QPushButton *closeButton = nullptr;
};

} // namespace Tavix
