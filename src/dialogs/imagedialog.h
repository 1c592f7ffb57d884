#pragma once
// ImageDialog: builds one image tag from its fields. OK accepts the dialog and
// leaves the tag in builtTag(); the opener delivers it once the dialog is
// gone.

#include "common/pickers.h"
#include "dialogs/imagetag.h"
#include "dialogs/tagdialog.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace Tavix {

class ImageDialog : public TagDialog {
    Q_OBJECT
public:
    explicit ImageDialog(QWidget *owner);

    // The tag that OK built; empty until then.
    QString builtTag() const { return m_tag; }

    ImageTagFields fields() const;

private:
    void browse(const char *filter, QLineEdit *target);
    // Empties a field after its message when the text is not numeric; true
    // when the field passed.
    bool checkNumber(QLineEdit *field, const char *message);
    void loopLostFocus();
    void okClicked();

    QLineEdit *txtDynsrc = nullptr;
    QCheckBox *chkControls = nullptr;
    QLineEdit *txtSrc = nullptr;
    QCheckBox *chkIsmap = nullptr;
    QLineEdit *txtUsemap = nullptr;
    QLineEdit *txtBorder = nullptr;
    QLineEdit *txtWidth = nullptr;
    QLineEdit *txtHeight = nullptr;
    QLineEdit *txtLoop = nullptr;
    QCheckBox *chkLoop = nullptr;
    QLineEdit *txtAlt = nullptr;
    std::array<QRadioButton *, 3> optAlign {};
    QPushButton *videoBrowseButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *imageBrowseButton = nullptr;
    // One picker serves both Browse buttons and remembers its last file for
    // as long as the dialog is open.
    Picker filePicker;
    QString m_tag;
};

} // namespace Tavix
