/*
 * Puts a page of boxes and buttons over a tag library. Most clicks call m_library to move, save or
 * delete, and showRecord then copies what the library now shows into the boxes. showFields also
 * keeps two snapshots of the tag text, as stored and as the box returned it, from which
 * tagTextToUse tells an untouched box from an edited one. Saving and deleting need openAtStartup
 * to have opened the library; until then requireLibrary stops them with a message. Database errors
 * from opening, saving and deleting end as message boxes.
 */
#include "snippets/usertagstab.h"

#include "common/messagebox.h"
#include "common/twips.h"
#include "delivery/pastetag.h"
#include "store/databaselocation.h"
#include "store/databasepath.h"
#include "store/pathsettings.h"
#include "store/repository.h"
#include "store/tagtextlines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace Tavix {

namespace {

const QString DatabaseErrorCaption = QStringLiteral("User Database Error");

// What the user may type into the name box.
constexpr int TypedNameLength = 20;

// The page becomes the parent and owns the widget, so the pointers kept by the tab are never
// deleted here.
template <typename Widget> Widget *make(QWidget *page, const char *name, int left, int top, int width, int height)
{
    auto *widget = new Widget(page);
    widget->setObjectName(QString::fromLatin1(name));
    Twips::place(widget, left, top, width, height);
    return widget;
}

QLabel *label(QWidget *page, const char *name, const char *caption, int left, int top, int width)
{
    auto *result = make<QLabel>(page, name, left, top, width, 255);
    result->setText(QString::fromLatin1(caption));
    result->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return result;
}

QPushButton *button(QWidget *page, const char *name, const char *caption, int left, int top)
{
    auto *result = make<QPushButton>(page, name, left, top, 975, 300);
    result->setText(QString::fromLatin1(caption));
    // In a QDialog push buttons are auto-default, so Enter in the name box could otherwise click
    // one of them.
    result->setAutoDefault(false);
    return result;
}

} // namespace

// Keeps references to paste and paths, so both must outlive the tab. Only the controls are built
// here; the database is not touched before openAtStartup.
UserTagsTab::UserTagsTab(QWidget *page, const PasteTag &paste, ProgramPaths &paths)
    : QObject(page)
    , m_page(page)
    , m_paste(paste)
    , m_paths(paths)
{
    buildControls(page);
}

// May run after closeLibrary, so the library can be closed twice.
UserTagsTab::~UserTagsTab() { m_library.close(); }

void UserTagsTab::buildControls(QWidget *page)
{
    nameLabel = label(page, "lblLabels_2", "Name:", 300, 510, 915);
    nameBox = make<QLineEdit>(page, "txtName", 1320, 540, 4815, 285);
    nameBox->setMaxLength(TypedNameLength);
    tagTextLabel = label(page, "lblLabels_1", "Tag Text:", 360, 900, 855);
    tagTextBox = make<QPlainTextEdit>(page, "txtTag", 1320, 945, 4815, 1590);
    tagTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tagTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves to the next control instead of typing a tab character into the text.
    tagTextBox->setTabChangesFocus(true);
    idBox = make<QLineEdit>(page, "txtID", 240, 1740, 435, 285);
    idBox->setVisible(false);
    idBox->setFocusPolicy(Qt::NoFocus);
    pasteButton = button(page, "cmdPaste", "&Paste", 1320, 2640);
    addButton = button(page, "cmdAdd", "&Add", 3120, 2625);
    deleteButton = button(page, "cmdDelete", "&Delete", 4140, 2625);
    updateButton = button(page, "cmdUpdate", "&Update", 5160, 2625);
    firstButton = button(page, "cmdFirst", "First", 2400, 3120);
    previousButton = button(page, "cmdPrevious", "Previous", 3420, 3120);
    nextButton = button(page, "cmdNext", "Next", 4440, 3120);
    lastButton = button(page, "cmdLast", "Last", 5460, 3120);

    connect(pasteButton, &QPushButton::clicked, this, &UserTagsTab::pasteClicked);
    connect(addButton, &QPushButton::clicked, this, &UserTagsTab::addClicked);
    connect(deleteButton, &QPushButton::clicked, this, &UserTagsTab::deleteClicked);
    connect(updateButton, &QPushButton::clicked, this, &UserTagsTab::updateClicked);
    connect(firstButton, &QPushButton::clicked, this, &UserTagsTab::firstClicked);
    connect(previousButton, &QPushButton::clicked, this, &UserTagsTab::previousClicked);
    connect(nextButton, &QPushButton::clicked, this, &UserTagsTab::nextClicked);
    connect(lastButton, &QPushButton::clicked, this, &UserTagsTab::lastClicked);

    // The labels and the hidden id box take no focus and are left out.
    m_focusOrder << nameBox << tagTextBox << pasteButton << addButton << deleteButton << updateButton << firstButton
                 << previousButton << nextButton << lastButton;
}

void UserTagsTab::openAtStartup()
{
    openAt([] { return Store::requireDatabase(Store::DatabasePlaces::ofThisProgram()); });
}

void UserTagsTab::openAtStartup(const QString &programFolder)
{
    openAt([programFolder] { return Store::databasePathIn(programFolder); });
}

// The path comes from a function rather than a finished string, so that a DatabaseError thrown
// while looking for the file is caught in the same place as one thrown while opening it.
void UserTagsTab::openAt(const std::function<QString()> &locate)
{
    // The file first: when it cannot be opened, that is the one message.
    std::optional<Store::Repository> store;
    try {
        // Set before the file is opened, so databasePath names the file even when opening it
        // fails. If locate throws, the old value stays.
        m_databasePath = locate();
        store.emplace(Store::Connection(m_databasePath));
    } catch (const Store::DatabaseError &error) {
        reportFailure(error.description());
        return;
    }
    // Broken settings cost the settings alone, not the library.
    try {
        // Must come before the move below, after which store no longer holds the connection.
        Store::readPathSettings(*store, m_paths);
    } catch (const Store::DatabaseError &error) {
        reportFailure(error.description());
    }
    try {
        m_library.open(std::move(*store));
    } catch (const Store::DatabaseError &error) {
        reportFailure(error.description());
    }
    showRecord();
}

void UserTagsTab::closeLibrary() { m_library.close(); }

void UserTagsTab::showRecord()
{
    const std::optional<Store::StoredTag> tag = m_library.shown();
    if (tag)
        showFields(QString::number(tag->id), tag->name, tag->tagText);
    else
        showFields({}, {}, {});
}

// Fills the boxes and renews both snapshots, so a shown tag starts as unedited. The name limit
// follows the name: 35 characters raise it to 35, and a following name of 5 brings it back to 20.
void UserTagsTab::showFields(const QString &id, const QString &name, const QString &tagText)
{
    idBox->setText(id);
    // A longer name written by another program is shown, and saved, whole;
    // the box then takes no more than that. setMaxLength cuts the text it
    // holds, so it comes first.
    nameBox->setMaxLength(std::max<int>(TypedNameLength, name.size()));
    nameBox->setText(name);
    tagTextBox->setPlainText(Store::boxTextFromStored(tagText));
    m_shownTagText = tagText;
    // Read back from the box, not taken from the string put in, because the box may alter the text
    // and would then look edited at once.
    m_shownBoxText = tagTextBox->toPlainText();
}

QString UserTagsTab::tagTextToUse() const
{
    // The box cannot hold every stored text as it is: it turns a no-break
    // space into a plain one and U+2028 into a line break, and a byte that
    // was not UTF-8 is already U+FFFD. Until the user edits the box, the
    // stored text is the tag.
    const QString inBox = tagTextBox->toPlainText();
    // Contents are compared, so an edit that is typed and taken back counts as none. A stored "a",
    // no-break space, "b" is pasted unchanged while untouched; once "c" is added, the box's "a bc"
    // with a plain space is used.
    return inBox == m_shownBoxText ? m_shownTagText : Store::storedTextFromBox(inBox);
}

void UserTagsTab::reportFailure(const QString &description)
{
    MessageBox::show(
        m_page->window(), QStringLiteral("Error: ") + description, DatabaseErrorCaption, MessageBox::Critical);
}

// Shows the message itself, so on false the caller only has to leave.
bool UserTagsTab::requireLibrary()
{
    if (m_library.isOpen())
        return true;
    reportFailure(Store::LibraryNotOpen);
    return false;
}

// Unsaved typing is lost here, because showRecord overwrites the boxes without asking.
void UserTagsTab::moveAndShow(void (Store::TagLibrary::*move)())
{
    (m_library.*move)();
    showRecord();
}

void UserTagsTab::firstClicked() { moveAndShow(&Store::TagLibrary::first); }

void UserTagsTab::previousClicked() { moveAndShow(&Store::TagLibrary::previous); }

void UserTagsTab::nextClicked() { moveAndShow(&Store::TagLibrary::next); }

void UserTagsTab::lastClicked() { moveAndShow(&Store::TagLibrary::last); }

// Passes no typed text to the library; that happens in updateClicked.
void UserTagsTab::addClicked() { moveAndShow(&Store::TagLibrary::showNew); }

void UserTagsTab::updateClicked()
{
    if (!requireLibrary())
        return;
    try {
        m_library.save(nameBox->text(), tagTextToUse());
    } catch (const Store::DatabaseError &error) {
        // The typed text stays in the boxes for another try.
        reportFailure(error.description());
        return;
    }
    // Also renews the snapshots. Without this the text just saved would still count as edited.
    showRecord();
}

void UserTagsTab::deleteClicked()
{
    if (!requireLibrary())
        return;
    // Checked before the question, so the user is not asked to confirm deleting nothing.
    if (!m_library.shown()) {
        MessageBox::show(m_page->window(), QStringLiteral("No current record to delete."),
            QStringLiteral("Delete Record Error"), MessageBox::Critical);
        return;
    }
    const MessageBox::Answer answer
        = MessageBox::show(m_page->window(), QStringLiteral("Do you really want to delete this record?"),
            QStringLiteral("Delete Record"), MessageBox::Question);
    if (answer == MessageBox::Answer::Yes) {
        try {
            m_library.removeShown();
        } catch (const Store::DatabaseError &error) {
            reportFailure(error.description());
            return;
        }
    } else {
        // Declining still changes something: the library steps back and the boxes are filled
        // afresh, which drops unsaved typing.
        m_library.stepBack();
    }
    showRecord();
}

// Needs no open library. With no tag ever shown both snapshots are empty, so typed text differs
// from them and is taken from the box.
void UserTagsTab::pasteClicked() { m_paste(tagTextToUse()); }

} // namespace Tavix
