#pragma once
// The "User Tags" tab: a view of the user tag library. It shows the current
// row in its boxes and hands every button to the library; which row is
// current after each step is the library's business.
//
// Control arrays keep their index in the object name: lblLabels(2) is
// "lblLabels_2".

#include "store/taglibrary.h"

#include <QList>
#include <functional>
#include <QObject>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace Tavix {

class PasteTag;

class UserTagsTab : public QObject {
    Q_OBJECT
public:
    UserTagsTab(QWidget *page, const PasteTag &paste);
    ~UserTagsTab() override;

    // Start-up: find the library (Store::locateDatabase; beside the program
    // in the given folder only), read the settings row, open the library,
    // show its first row. A failure is reported once and ends these steps.
    void openAtStartup();
    void openAtStartup(const QString &programFolder);
    // The library file opened at start-up, for Set Paths to store into.
    QString databasePath() const { return m_databasePath; }
    // Shows the current row of the library in the tab's boxes; empty boxes
    // when there is none or it cannot be read.
    void LoadFields();
    // Exit: close the library connection, ignoring every failure.
    void closeLibrary();

    QList<QWidget *> focusOrder() const { return m_focusOrder; }

private:
    void openAt(const std::function<QString()> &locate);
    void buildControls(QWidget *page);
    void loadFieldsOrThrow();
    void moveAndShow(void (Store::TagLibrary::*move)());
    void showFields(const QString &id, const QString &name, const QString &tagText);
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
    QLineEdit *idBox = nullptr; // never shown; empty when no row is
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
    Store::TagLibrary m_library;
    const PasteTag &m_paste;
};

} // namespace Tavix
