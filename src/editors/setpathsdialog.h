#pragma once
// SetPathsDialog, the "Set Paths" dialog: shows the four program paths, lets the
// user type or pick each one, and on OK makes them the settings and stores
// them in the database file.

#include "dialogs/tagdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace Tavix {

struct ProgramPaths;

// Shares the tag dialogs' frame: fixed size, close box only, no task bar
// button, and no button that answers to Enter or Escape.
class SetPathsDialog : public TagDialog {
    Q_OBJECT
public:
    // Shows paths; OK sets them and stores them in the library at
    // databasePath.
    SetPathsDialog(const QString &databasePath, ProgramPaths &paths, QWidget *parent = nullptr);

private:
    QPushButton *addButton(const char *name, const QString &caption, int left, int top);
    QLineEdit *addRow(int top, const char *labelName, const QString &caption, const char *boxName,
        const char *browseName, const QString &presetFileName);
    void browse(QLineEdit *box, const QString &presetFileName);
    void okClicked();

    QString m_databasePath;
    ProgramPaths &m_paths;
    QLineEdit *wordPadPathBox = nullptr;
    QLineEdit *notepadPathBox = nullptr;
    QLineEdit *userEditorPathBox = nullptr;
    QLineEdit *browserPathBox = nullptr;
};

} // namespace Tavix
