#pragma once
// The "User Tags" tab: a view of the user tag library. It shows the tag
// that the library shows in its boxes and hands every button to the
// library; which tag is shown after each step is the library's business.
//
// Control arrays keep their index in the object name: lblLabels(2) is
// "lblLabels_2".

#include "store/taglibrary.h"

#include <QList>
#include <QObject>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace Tavix {

class PasteTag;
struct ProgramPaths;

class UserTagsTab : public QObject {
    Q_OBJECT
public:
    // Start-up reads the settings row into paths.
    UserTagsTab(QWidget *page, const PasteTag &paste, ProgramPaths &paths);
    ~UserTagsTab() override;

    // Start-up: find the library (Store::locateDatabase; beside the program
    // in the given folder only), read the settings row, open the library,
    // show its first tag. A file that cannot be opened is reported once and
    // ends these steps; broken settings and a broken library are each
    // reported on their own, and neither stops the other.
    void openAtStartup();
    void openAtStartup(const QString &programFolder);
    // The library file opened at start-up, for Set Paths to store into.
    QString databasePath() const { return m_databasePath; }
    // Shows the library's tag in the tab's boxes; empty boxes when it shows
    // none.
    void showRecord();
    // Exit: close the library connection, ignoring every failure.
    void closeLibrary();

    QList<QWidget *> focusOrder() const { return m_focusOrder; }

private:
    void openAt(const std::function<QString()> &locate);
    void buildControls(QWidget *page);
    void moveAndShow(void (Store::TagLibrary::*move)());
    void showFields(const QString &id, const QString &name, const QString &tagText);
    // The tag text Paste and Update use: the stored one while the box is
    // unedited, otherwise what the box holds.
    QString tagTextToUse() const;
    void reportFailure(const QString &description);
    bool requireLibrary();

    void firstClicked();
    void previousClicked();
    void nextClicked();
    void lastClicked();
    void addClicked();
    void updateClicked();
    void deleteClicked();
    void pasteClicked();

    QWidget *m_page;
    QLabel *nameLabel = nullptr;
    QLineEdit *nameBox = nullptr;
    QLabel *tagTextLabel = nullptr;
    QPlainTextEdit *tagTextBox = nullptr;
    QLineEdit *idBox = nullptr; // never shown; empty when no tag is
    QPushButton *pasteButton = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *updateButton = nullptr;
    QPushButton *firstButton = nullptr;
    QPushButton *previousButton = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *lastButton = nullptr;
    QList<QWidget *> m_focusOrder;
    QString m_databasePath;
    QString m_shownTagText; // as stored
    QString m_shownBoxText; // as the box gave it back when shown
    Store::TagLibrary m_library;
    const PasteTag &m_paste;
    ProgramPaths &m_paths;
};

} // namespace Tavix
