/*
 * Lays out the tag boxes and buttons and joins the buttons to the library. Start-up and the moves,
 * updates and deletes that succeed end by loading the current row into the boxes. A hidden box
 * holds the row's ID and, when empty, marks the boxes as holding a new tag; Update reads it to
 * choose between adding and saving. Library failures at start-up, Update and Delete are reported
 * in a message box and leave the boxes as they are, while a failed reload after a step only
 * empties them.
 */
#include "store/usertagstab.h"

#include "common/messagebox.h"
#include "common/programvalues.h"
#include "common/twips.h"
#include "delivery/pastetag.h"
#include "store/databaselocation.h"
#include "store/databasepath.h"
#include "store/pathsettings.h"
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

// Places and sizes are in twips. The page becomes the parent, so it deletes the widget.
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
    // Otherwise, in a dialog, the focused button would be the one that Enter presses.
    result->setAutoDefault(false);
    return result;
}

} // namespace

// The page owns this object. The PasteTag is kept by reference only, so it must live as long as
// the tab.
UserTagsTab::UserTagsTab(QWidget *page, const PasteTag &paste)
    : QObject(page)
    , m_page(page)
    , m_paste(paste)
{
    buildControls(page);
}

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
    // The Tab key moves on to the next control instead of typing a tab into the text.
    tagTextBox->setTabChangesFocus(true);
    idBox = make<QLineEdit>(page, "txtID", 240, 1740, 435, 285);
    idBox->setVisible(false);
    idBox->setFocusPolicy(Qt::NoFocus);
    pasteButton = button(page, "cmdPaste", "&Paste", 1320, 2640);
    addButton = button(page, "cmdAdd", "&Add", 3120, 2625);
    deleteButton = button(page, "cmdDelete", "&Delete", 4140, 2625);
    updateButton = button(page, "cmdUpdate", "&Update", 5160, 2625);
    firstButton = button(page, "Command50", "First", 2400, 3120);
    previousButton = button(page, "Command49", "Previous", 3420, 3120);
    nextButton = button(page, "Command48", "Next", 4440, 3120);
    lastButton = button(page, "Command47", "Last", 5460, 3120);

    connect(pasteButton, &QPushButton::clicked, this, &UserTagsTab::pasteClicked);
    connect(addButton, &QPushButton::clicked, this, &UserTagsTab::addClicked);
    connect(deleteButton, &QPushButton::clicked, this, &UserTagsTab::deleteClicked);
    connect(updateButton, &QPushButton::clicked, this, &UserTagsTab::updateClicked);
    connect(firstButton, &QPushButton::clicked, this, &UserTagsTab::firstClicked);
    connect(previousButton, &QPushButton::clicked, this, &UserTagsTab::previousClicked);
    connect(nextButton, &QPushButton::clicked, this, &UserTagsTab::nextClicked);
    connect(lastButton, &QPushButton::clicked, this, &UserTagsTab::lastClicked);

    // The order in which Tab is to visit the controls, handed out by focusOrder. The hidden ID box
    // is left out.
    m_focusOrder << nameBox << tagTextBox << pasteButton << addButton << deleteButton << updateButton << firstButton
                 << previousButton << nextButton << lastButton;
}

void UserTagsTab::openAtStartup()
{
    // Finding the file is passed as a function, so that its DatabaseError too is caught and
    // reported in openAt.
    openAt([] { return Store::requireDatabase(Store::DatabasePlaces::ofThisProgram()); });
}

void UserTagsTab::openAtStartup(const QString &programFolder)
{
    openAt([programFolder] { return Store::databasePathIn(programFolder); });
}

void UserTagsTab::openAt(const std::function<QString()> &locate)
{
    try {
        // Kept before the steps that may fail, so databasePath gives the file even if its settings
        // or tags cannot be read.
        m_databasePath = locate();
        Store::readPathSettings(m_databasePath);
        m_library.open(m_databasePath);
        // The throwing form, so that a failure on the first row is reported; LoadFields would only
        // empty the boxes.
        loadFieldsOrThrow();
    } catch (const Store::DatabaseError &error) {
        reportFailure(error.description());
    }
}

void UserTagsTab::closeLibrary() { m_library.close(); }

void UserTagsTab::LoadFields()
{
    try {
        loadFieldsOrThrow();
    } catch (const Store::DatabaseError &) {
        // An ID left from another row would point Update at the wrong row.
        showFields({}, {}, {});
    }
}

void UserTagsTab::loadFieldsOrThrow()
{
    const std::optional<Store::TagRow> row = m_library.current();
    if (!row) {
        showFields({}, {}, {});
        return;
    }
    showFields(row->id, row->name, row->tagText);
}

// The limit of the name box is set anew for each row: a name of 27 characters raises it to 27, and
// the next short or empty one brings it back to 20.
void UserTagsTab::showFields(const QString &id, const QString &name, const QString &tagText)
{
    idBox->setText(id);
    // A longer name written by another program is shown, and saved, whole;
    // the box then takes no more than that. setMaxLength cuts the text it
    // holds, so it comes first.
    nameBox->setMaxLength(std::max<int>(TypedNameLength, name.size()));
    nameBox->setText(name);
    tagTextBox->setPlainText(Store::boxTextFromStored(tagText));
}

void UserTagsTab::reportFailure(const QString &description)
{
    MessageBox::show(
        m_page->window(), QStringLiteral("Error: ") + description, DatabaseErrorCaption, MessageBox::Critical);
}

bool UserTagsTab::requireLibrary()
{
    if (m_library.isOpen())
        return true;
    reportFailure(Store::LibraryNotOpen);
    return false;
}

// Needs no check for an open library: a closed one holds no tags, and the moves then do nothing.
void UserTagsTab::moveAndShow(void (Store::TagLibrary::*move)())
{
    (m_library.*move)();
    LoadFields();
}

void UserTagsTab::firstClicked() { moveAndShow(&Store::TagLibrary::first); }

void UserTagsTab::previousClicked() { moveAndShow(&Store::TagLibrary::previous); }

void UserTagsTab::nextClicked() { moveAndShow(&Store::TagLibrary::next); }

void UserTagsTab::lastClicked() { moveAndShow(&Store::TagLibrary::last); }

// Touches the boxes alone, not the library. Nothing is stored until Update, and a move before that
// replaces the typed text.
void UserTagsTab::addClicked() { showFields({}, {}, {}); }

void UserTagsTab::updateClicked()
{
    if (!requireLibrary())
        return;
    const QString name = nameBox->text();
    const QString tagText = Store::storedTextFromBox(tagTextBox->toPlainText());
    try {
        // An empty ID box means the boxes hold a new tag.
        if (idBox->text().isEmpty())
            m_library.add(name, tagText);
        else
            m_library.save(name, tagText);
    } catch (const Store::DatabaseError &error) {
        // The typed text stays in the boxes for another try.
        reportFailure(error.description());
        return;
    }
    LoadFields();
}

void UserTagsTab::deleteClicked()
{
    if (!requireLibrary())
        return;
    // After Add the library can still have a current row while the boxes hold a new tag. The empty
    // ID box then keeps that row from being deleted.
    if (!m_library.hasCurrentRow() || idBox->text().isEmpty()) {
        MessageBox::show(m_page->window(), QStringLiteral("No current record to delete."),
            QStringLiteral("Delete Record Error"), MessageBox::Critical);
        return;
    }
    const MessageBox::Answer answer
        = MessageBox::show(m_page->window(), QStringLiteral("Do you really want to delete this record?"),
            QStringLiteral("Delete Record"), MessageBox::Question);
    if (answer == MessageBox::Answer::Yes) {
        try {
            m_library.remove(idBox->text());
        } catch (const Store::DatabaseError &error) {
            reportFailure(error.description());
            return;
        }
    } else {
        m_library.stepBack();
    }
    LoadFields();
}

// Sends what stands in the box, stored or not, with CR LF line ends; the library need not be open.
void UserTagsTab::pasteClicked() { m_paste(Store::storedTextFromBox(tagTextBox->toPlainText())); }

} // namespace Tavix
