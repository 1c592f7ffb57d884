#pragma once
// FrmSetpaths, the "Set Paths" dialog: shows the four program paths, lets the
// user type or pick each one, and on OK makes them the settings and stores
// them in the database file.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Tavix {

class FrmSetpaths : public QDialog {
    Q_OBJECT
public:
    explicit FrmSetpaths(QWidget *parent = nullptr);

protected:
    // Escape does not close the dialog: only Cancel and the close box do.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *addButton(const char *name, const QString &caption, int left, int top);
    QLineEdit *addRow(int top, const char *labelName, const QString &caption, const char *boxName,
        const char *browseName, const QString &presetFileName);
    void browse(QLineEdit *box, const QString &presetFileName);
    void okClicked();

    QLineEdit *txtWordPad = nullptr;
    QLineEdit *txtNotepad = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtBrowser = nullptr;
};

} // namespace Tavix
