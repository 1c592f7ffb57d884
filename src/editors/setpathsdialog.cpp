/*
 * Builds the dialog that edits the four program paths and handles its buttons. The constructor
 * lays out one row per path, then copies the caller's settings into the boxes; typing and Browse
 * change only the boxes. OK copies the boxes back through m_paths, a reference to the caller's
 * object, and then writes them to the database, while Cancel leaves both alone. The caller's paths
 * must therefore outlive the dialog.
 */
#include "editors/setpathsdialog.h"

#include "common/messagebox.h"
#include "common/pickers.h"
#include "common/programvalues.h"
#include "store/databaseerror.h"
#include "store/pathsettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Tavix {

namespace {

// Same unit as the positions below: the right-hand buttons end at 6480 + 855 = 7335, 60 short of
// this width.
constexpr int ClientWidth = 7395;
constexpr int ClientHeight = 1860;

} // namespace

SetPathsDialog::SetPathsDialog(const QString &databasePath, ProgramPaths &paths, QWidget *parent)
    : TagDialog(parent, "FrmSetpaths", QStringLiteral("Set Paths"), ClientWidth, ClientHeight)
    , m_databasePath(databasePath)
    , m_paths(paths)
{
    wordPadPathBox = addRow(
        120, "lblWordPad", QStringLiteral("WordPad"), "txtWordPad", "cmdBrowseWordPad", QStringLiteral("Write.exe"));
    notepadPathBox = addRow(
        540, "lblNotePad", QStringLiteral("NotePad"), "txtNotepad", "cmdBrowseNotepad", QStringLiteral("Notepad.exe"));
    userEditorPathBox
        = addRow(960, "lblUser", QStringLiteral("User"), "txtUser", "cmdBrowseUser", QStringLiteral("*.exe"));
    browserPathBox = addRow(
        1380, "lblBrowser", QStringLiteral("Browser"), "txtBrowser", "cmdBrowseBrowser", QStringLiteral("*.exe"));
    connect(addButton("cmdOK", QStringLiteral("&OK"), 6480, 60), &QPushButton::clicked, this, &SetPathsDialog::okClicked);
    connect(
        addButton("cmdCancel", QStringLiteral("&Cancel"), 6480, 420), &QPushButton::clicked, this, &QDialog::reject);

    // Load: centre, then show the settings as they are now.
    load();
    wordPadPathBox->setText(m_paths.wordPad);
    notepadPathBox->setText(m_paths.notepad);
    userEditorPathBox->setText(m_paths.userEditor);
    browserPathBox->setText(m_paths.browser);
}

QPushButton *SetPathsDialog::addButton(const char *name, const QString &caption, int left, int top)
{
    // One size serves the whole dialog: OK spans 60 to 375 from the top, so Cancel at 420 clears
    // it by 45.
    return button(this, QString::fromLatin1(name), caption, left, top, 855, 315);
}

QLineEdit *SetPathsDialog::addRow(int top, const char *labelName, const QString &caption, const char *boxName,
    const char *browseName, const QString &presetFileName)
{
    label(this, QString::fromLatin1(labelName), caption, 60, top, 915, 255)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *box = make<QLineEdit>(this, QString::fromLatin1(boxName), 1080, top, 4275, 315);

    // The lambda copies the box pointer and the preset because it runs after addRow has returned.
    connect(addButton(browseName, QStringLiteral("Browse"), 5460, top), &QPushButton::clicked, this,
        [this, box, presetFileName] { browse(box, presetFileName); });
    return box;
}

void SetPathsDialog::browse(QLineEdit *box, const QString &presetFileName)
{
    // A cancel or a failure of the picker leaves the box as it was.
    if (const std::optional<QString> chosen = browseForProgram(this, presetFileName))
        box->setText(*chosen);
}

void SetPathsDialog::okClicked()
{
    // The new paths apply from here on, even if storing them fails.
    m_paths = { wordPadPathBox->text(), notepadPathBox->text(), userEditorPathBox->text(), browserPathBox->text() };
    try {
        Store::savePathSettings(m_databasePath, m_paths);
    } catch (const Store::DatabaseError &error) {
        MessageBox::show(
            this, QStringLiteral("Save Error: ") + error.description(), ApplicationTitle, MessageBox::Critical);
    }
    // Closes the dialog as accepted even after a save error: the new paths are already in use by
    // then and the user has seen the message.
    accept();
}

} // namespace Tavix
