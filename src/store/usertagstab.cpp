#include "store/usertagstab.h"

#include "common/messagebox.h"
#include "delivery/pastetag.h"
#include "common/programvalues.h"
#include "common/twips.h"
#include "store/databaselocation.h"
#include "store/databasepath.h"
#include "store/pathsettings.h"
#include "store/tagtextlines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Tavix {

namespace {

const QString DatabaseErrorCaption = QStringLiteral("User Database Error");
const QString LibraryNotOpen = QStringLiteral("The user tag library is not open.");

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
    result->setAutoDefault(false);
    return result;
}

// Navigation and closing go on after a failed step.
template <typename Step> void ignoringFailure(Step &&step)
{
    try {
        step();
    } catch (const Store::DatabaseError &) {
    }
}

} // namespace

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
    lblLabels_2 = label(page, "lblLabels_2", "Name:", 300, 510, 915);
    txtName = make<QLineEdit>(page, "txtName", 1320, 540, 4815, 285);
    txtName->setMaxLength(20);
    lblLabels_1 = label(page, "lblLabels_1", "Tag Text:", 360, 900, 855);
    txtTag = make<QPlainTextEdit>(page, "txtTag", 1320, 945, 4815, 1590);
    txtTag->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTag->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtTag->setTabChangesFocus(true);
    txtID = make<QLineEdit>(page, "txtID", 240, 1740, 435, 285);
    txtID->setVisible(false);
    txtID->setFocusPolicy(Qt::NoFocus);
    cmdPaste = button(page, "cmdPaste", "&Paste", 1320, 2640);
    cmdAdd = button(page, "cmdAdd", "&Add", 3120, 2625);
    cmdDelete = button(page, "cmdDelete", "&Delete", 4140, 2625);
    cmdUpdate = button(page, "cmdUpdate", "&Update", 5160, 2625);
    Command50 = button(page, "Command50", "First", 2400, 3120);
    Command49 = button(page, "Command49", "Previous", 3420, 3120);
    Command48 = button(page, "Command48", "Next", 4440, 3120);
    Command47 = button(page, "Command47", "Last", 5460, 3120);

    connect(cmdPaste, &QPushButton::clicked, this, &UserTagsTab::pasteClicked);
    connect(cmdAdd, &QPushButton::clicked, this, &UserTagsTab::addClicked);
    connect(cmdDelete, &QPushButton::clicked, this, &UserTagsTab::deleteClicked);
    connect(cmdUpdate, &QPushButton::clicked, this, &UserTagsTab::updateClicked);
    connect(Command50, &QPushButton::clicked, this, &UserTagsTab::firstClicked);
    connect(Command49, &QPushButton::clicked, this, &UserTagsTab::previousClicked);
    connect(Command48, &QPushButton::clicked, this, &UserTagsTab::nextClicked);
    connect(Command47, &QPushButton::clicked, this, &UserTagsTab::lastClicked);

    m_focusOrder << txtName << txtTag << cmdPaste << cmdAdd << cmdDelete << cmdUpdate << Command50 << Command49
                 << Command48 << Command47;
}

void UserTagsTab::openAtStartup()
{
    openAt([] { return Store::requireDatabase(Store::DatabasePlaces::ofThisProgram()); });
}

void UserTagsTab::openAtStartup(const QString &programFolder)
{
    openAt([programFolder] { return Store::databasePathIn(programFolder); });
}

void UserTagsTab::openAt(const std::function<QString()> &locate)
{
    try {
        m_databasePath = locate();
        Store::readPathSettings(m_databasePath);
        m_library.open(m_databasePath);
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
    const Store::Recordset *rs = m_library.LibraryRecordset.get();
    if (!m_library.isOpen() || rs->isEOF() || rs->isBOF()) {
        showFields({}, {}, {});
        return;
    }
    // Null reads as empty text.
    const QString id = rs->field(QStringLiteral("ID")).toString();
    const QString name = rs->field(QStringLiteral("Name")).toString();
    const QString tagText = rs->field(QStringLiteral("TagText")).toString();
    showFields(id, name, tagText);
}

void UserTagsTab::showFields(const QString &id, const QString &name, const QString &tagText)
{
    txtID->setText(id);
    txtName->setText(name);
    txtTag->setPlainText(Store::boxTextFromStored(tagText));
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
    reportFailure(LibraryNotOpen);
    return false;
}

void UserTagsTab::firstClicked()
{
    if (m_library.isOpen())
        ignoringFailure([this] { m_library.LibraryRecordset->MoveFirst(); });
    LoadFields();
}

void UserTagsTab::previousClicked()
{
    if (m_library.isOpen()) {
        Store::Recordset &rs = *m_library.LibraryRecordset;
        ignoringFailure([&rs] {
            if (!rs.isBOF())
                rs.MovePrevious();
        });
        ignoringFailure([&rs] {
            if (rs.isBOF())
                rs.MoveFirst();
        });
    }
    LoadFields();
}

void UserTagsTab::nextClicked()
{
    if (m_library.isOpen()) {
        Store::Recordset &rs = *m_library.LibraryRecordset;
        ignoringFailure([&rs] {
            if (!rs.isEOF())
                rs.MoveNext();
        });
        ignoringFailure([&rs] {
            if (rs.isEOF())
                rs.MoveLast();
        });
    }
    LoadFields();
}

void UserTagsTab::lastClicked()
{
    if (m_library.isOpen())
        ignoringFailure([this] { m_library.LibraryRecordset->MoveLast(); });
    LoadFields();
}

void UserTagsTab::addClicked() { showFields({}, {}, {}); }

void UserTagsTab::updateClicked()
{
    if (!requireLibrary())
        return;
    Store::Recordset &rs = *m_library.LibraryRecordset;
    try {
        if (!txtID->text().isEmpty())
            rs.Edit();
        else
            rs.AddNew();
        rs.setField(QStringLiteral("Name"), txtName->text());
        rs.setField(QStringLiteral("TagText"), Store::storedTextFromBox(txtTag->toPlainText()));
        rs.Update();
        rs.setBookmark(rs.LastModified());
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
    Store::Recordset &rs = *m_library.LibraryRecordset;
    if (rs.isBOF() || rs.isEOF() || txtID->text().isEmpty()) {
        MessageBox::show(m_page->window(), QStringLiteral("No current record to delete."),
            QStringLiteral("Delete Record Error"), MessageBox::Critical);
        return;
    }
    const MessageBox::Answer answer
        = MessageBox::show(m_page->window(), QStringLiteral("Do you really want to delete this record?"),
            QStringLiteral("Delete Record"), MessageBox::Question);
    if (answer == MessageBox::Answer::Yes) {
        try {
            // The ID goes in as a bound value, never as SQL text.
            m_library.LibraryDatabase->Execute(
                QStringLiteral("Delete From UserHTML Where ID = ?"), { txtID->text().toLongLong() });
        } catch (const Store::DatabaseError &error) {
            reportFailure(error.description());
            return;
        }
    }
    ignoringFailure([&rs] { rs.MovePrevious(); });
    LoadFields();
}

void UserTagsTab::pasteClicked() { m_paste(Store::storedTextFromBox(txtTag->toPlainText())); }

} // namespace Tavix
