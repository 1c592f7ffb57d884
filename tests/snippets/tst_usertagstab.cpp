// The "User Tags" tab as a view of the library: start-up, what the buttons
// show and say, line breaks, failures, and that a stored row survives the
// program being killed.

#include "common/messagebox.h"
#include "common/twips.h"
#include "delivery/pastetag.h"
#include "snippets/usertagstab.h"
#include "store/pathsettings.h"
#include "store/storefixture.h"
#include "store/tagtextlines.h"
#include "support/pastefixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace Tavix;
using StoreFixture::ThreeTags;

namespace {

// The one PasteTag of the tabs under test; its recorder is emptied before each test.
Testing::PasteFixture &pasting()
{
    // Built on the first call, which init() or storeAndWait() makes after main() has created the
    // QApplication. It then lives until the program ends, so recorded deliveries pass from one
    // test to the next unless they are cleared.
    static Testing::PasteFixture fixture;
    return fixture;
}

// A page with the tab on it, started on a database in a temporary folder.
struct TabFixture {
    // Declared first and so destroyed last: the page and its controls are gone before the folder
    // is deleted.
    QTemporaryDir dir;
    QString path;
    ProgramPaths paths; // what start-up read from the settings row
    QWidget page;
    UserTagsTab *tab = nullptr;

    explicit TabFixture(const QStringList &statements, bool makeFile = true)
    {
        if (makeFile)
            path = StoreFixture::makeDatabase(dir, statements);
        tab = new UserTagsTab(&page, pasting().paste, paths);
        // Takes the folder, not the file, so the database has to exist by now. Failures are not
        // thrown but end up as message boxes, which a test collects with MessageBox::takeShown()
        // or shownTexts() after building the fixture.
        tab->openAtStartup(dir.path());
    }

    // Searches the page and its descendants by object name. A control of another class than Widget
    // counts as missing; the default QWidget accepts whatever kind has the name.
    template <typename Widget = QWidget> Widget *child(const QString &name) const
    {
        auto *widget = page.findChild<Widget *>(name);
        // Ends the whole run, so callers can use the result without a null check.
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Empty when no stored row is shown; Update then adds a row instead of changing one.
    QString id() const { return child<QLineEdit>(QStringLiteral("txtID"))->text(); }
    QString name() const { return child<QLineEdit>(QStringLiteral("txtName"))->text(); }
    // The box gives line breaks back as \n, so a stored "<a>\r\n</a>" reads as "<a>\n</a>" here.
    QString tag() const { return child<QPlainTextEdit>(QStringLiteral("txtTag"))->toPlainText(); }
    // In the column order of the tests' INSERT INTO EditorsTable statements, so the expected lists
    // can be written the same way.
    QStringList settings() const { return { paths.wordPad, paths.notepad, paths.userEditor, paths.browser }; }

    // Steps: a button's name clicks it; "yes"/"no" queue the next answer;
    // "name=" and "tag=" type into the boxes.
    void run(const QStringList &steps)
    {
        // Order matters: an answer has to be queued before the click that asks the question, as in
        // "yes", "cmdDelete".
        for (const QString &step : steps) {
            if (step == u"yes")
                MessageBox::setNextAnswer(MessageBox::Answer::Yes);
            else if (step == u"no")
                MessageBox::setNextAnswer(MessageBox::Answer::No);
            else if (step.startsWith(u"name="))
                child<QLineEdit>(QStringLiteral("txtName"))->setText(step.mid(5));
            else if (step.startsWith(u"tag="))
                child<QPlainTextEdit>(QStringLiteral("txtTag"))->setPlainText(step.mid(4));
            else
                child<QPushButton>(step)->click();
        }
    }
};

// Taking the boxes also removes them from the record, so a second call returns only what was shown
// since the first. That is how a test can check that a later step stayed silent.
QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown &box : MessageBox::takeShown())
        texts.append(box.text);
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, once per row if a matching _data slot supplies rows.
// The tests build their own folder and tab; what they share is the paste fixture and the state of
// MessageBox.
class TestUserTagsTab : public QObject {
    Q_OBJECT

private:
private slots:
    // Runs before each test and again before each data row. In test mode boxes are recorded and
    // answered from the queue, so nothing waits for a user, and with the recorder emptied a test
    // can count deliveries from zero.
    void init()
    {
        MessageBox::setTestMode(true);
        pasting().delivery.calls.clear();
    }

    // Left, top, width and height are in twips, 1440 to the inch; at 96 dots per inch 15 twips
    // make a pixel, so a button 975 wide is 65 pixels. An empty caption means the caption is not
    // checked.
    void controlsStandWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("lblLabels_2") << "lblLabels_2"
                                     << "Name:" << QRect(300, 510, 915, 255);
        QTest::newRow("txtName") << "txtName"
                                 << "" << QRect(1320, 540, 4815, 285);
        QTest::newRow("lblLabels_1") << "lblLabels_1"
                                     << "Tag Text:" << QRect(360, 900, 855, 255);
        QTest::newRow("txtTag") << "txtTag"
                                << "" << QRect(1320, 945, 4815, 1590);
        QTest::newRow("txtID") << "txtID"
                               << "" << QRect(240, 1740, 435, 285);
        QTest::newRow("cmdPaste") << "cmdPaste"
                                  << "&Paste" << QRect(1320, 2640, 975, 300);
        QTest::newRow("cmdAdd") << "cmdAdd"
                                << "&Add" << QRect(3120, 2625, 975, 300);
        QTest::newRow("cmdDelete") << "cmdDelete"
                                   << "&Delete" << QRect(4140, 2625, 975, 300);
        QTest::newRow("cmdUpdate") << "cmdUpdate"
                                   << "&Update" << QRect(5160, 2625, 975, 300);
        QTest::newRow("cmdFirst") << "cmdFirst"
                                  << "First" << QRect(2400, 3120, 975, 300);
        QTest::newRow("cmdPrevious") << "cmdPrevious"
                                     << "Previous" << QRect(3420, 3120, 975, 300);
        QTest::newRow("cmdNext") << "cmdNext"
                                 << "Next" << QRect(4440, 3120, 975, 300);
        QTest::newRow("cmdLast") << "cmdLast"
                                 << "Last" << QRect(5460, 3120, 975, 300);
    }

    void controlsStandWhereTheyBelong()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        TabFixture f(ThreeTags);
        const QWidget *widget = f.child(name);
        // geometry() is relative to the parent widget. The expected pixels are converted for this
        // very widget rather than written down, so the table can stay in twips.
        QCOMPARE(widget->geometry(), Twips::pixelRect(widget, twips.x(), twips.y(), twips.width(), twips.height()));
        // Reading the "text" property works for labels and buttons alike without a cast.
        // QPlainTextEdit has no such property, one reason the text boxes carry an empty caption.
        if (!caption.isEmpty())
            QCOMPARE(widget->property("text").toString(), caption);
        // The cast gives null for labels and text boxes, which skips the check. Qt turns
        // autoDefault on for buttons inside a QDialog, and Enter would then press one of them.
        if (auto *button = qobject_cast<const QPushButton *>(widget))
            QVERIFY(!button->autoDefault() && !button->isDefault());
    }

    void focusSkipsLabelsAndTheHiddenId()
    {
        TabFixture f(ThreeTags);
        // isVisible() is false for every control while its window is hidden, so without this the
        // next check would prove nothing.
        f.page.show();
        QVERIFY(!f.child(QStringLiteral("txtID"))->isVisible());
        QStringList names;
        for (const QWidget *widget : f.tab->focusOrder())
            names.append(widget->objectName());
        QCOMPARE(names,
            QStringList({ "txtName", "txtTag", "cmdPaste", "cmdAdd", "cmdDelete", "cmdUpdate", "cmdFirst",
                "cmdPrevious", "cmdNext", "cmdLast" }));
    }

    void browsesNamesWithoutRegardToCase()
    {
        // The IDs run in another order than the names, so browsing by ID would fail. So would
        // plain byte order, which puts capitals first: Mango, Zebra, apple.
        TabFixture f({ QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (1, 'Zebra', 'z')"),
            QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (2, 'apple', 'a')"),
            QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (3, 'Mango', 'm')") });
        // Starts with the name shown at start-up; two clicks on Next add the other two.
        QStringList names { f.name() };
        for (int i = 0; i < 2; ++i) {
            f.run({ QStringLiteral("cmdNext") });
            names.append(f.name());
        }
        QCOMPARE(names, QStringList({ "apple", "Mango", "Zebra" }));
    }

    void nameTakesNoTwentyFirstCharacter()
    {
        TabFixture f({});
        auto *txtName = f.child<QLineEdit>(QStringLiteral("txtName"));
        // Key events go through the box's limit on typing. Of the 26 letters the first 20, a to t,
        // get in.
        QTest::keyClicks(txtName, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        QCOMPARE(txtName->text(), QStringLiteral("abcdefghijklmnopqrst"));
    }

    void longStoredNameIsShownAndSavedWhole()
    {
        // Another program may store a name longer than the box takes from
        // the keyboard; the quotes and SQL in it are only text.
        const QString longName = QStringLiteral("x'); DROP TABLE UserHTML;--");
        // The doubled quote is SQL's way to write one quote inside a literal, so the stored name
        // equals longName, 27 characters. "anchor" sorts before it and is shown at start-up, which
        // is why one click on Next is needed.
        TabFixture f({ QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (4, 'x''); DROP TABLE "
                                      "UserHTML;--', '<b>')"),
            QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (9, 'anchor', '<a>')") });
        auto *txtName = f.child<QLineEdit>(QStringLiteral("txtName"));
        f.run({ QStringLiteral("cmdNext") });
        QCOMPARE(f.name(), longName);
        // Puts the cursor at the end without selecting. Typing over a selection would replace text
        // instead of trying to lengthen it.
        txtName->end(false);
        QTest::keyClicks(txtName, QStringLiteral("abc"));
        QCOMPARE(f.name(), longName);

        // Only the tag is edited, but the name is checked as well: cutting it to 20 characters
        // would show in the row, and running its quote and SQL as a statement would damage the
        // table.
        f.run({ QStringLiteral("tag=<i>"), QStringLiteral("cmdUpdate") });
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(f.name(), longName);
        QCOMPARE(StoreFixture::storedTags(f.path),
            QStringList({ QStringLiteral("4:") + longName + QStringLiteral(":<i>"), QStringLiteral("9:anchor:<a>") }));

        // A shorter name brings back the limit on typing.
        f.run({ QStringLiteral("cmdFirst") });
        txtName->end(false);
        QTest::keyClicks(txtName, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        // "anchor" has 6 characters, so 14 more fit: a to n.
        QCOMPARE(f.name(), QStringLiteral("anchorabcdefghijklmn"));
    }

    void startUpReadsTheFirstSettingsRowAndShowsTheFirstTag_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("settings"); // Wordpad, Notepad, User editor, Browser
        QTest::addColumn<QStringList>("shown"); // ID, Name, TagText
        // Tables without rows are a normal start, not an error: the settings and boxes are empty
        // and no message appears.
        QTest::newRow("empty tables") << QStringList {} << QStringList { "", "", "", "" } << QStringList { "", "", "" };
        // Only the first settings row counts, and its NULL becomes empty text. Of the three tags
        // "anchor" comes first by name although it has neither the lowest ID nor the first INSERT.
        QTest::newRow("null field and several rows")
            << (QStringList { "INSERT INTO EditorsTable VALUES ('/bin/wp', NULL, '/bin/ed', '/bin/web')",
                    "INSERT INTO EditorsTable VALUES ('x', 'x', 'x', 'x')" }
                   + ThreeTags)
            << QStringList { "/bin/wp", "", "/bin/ed", "/bin/web" } << QStringList { "5", "anchor", "<a>\n</a>" };
        // NULL in Name and TagText shows as empty boxes, while the ID still says that row 4 is on
        // show.
        QTest::newRow("null name and text")
            << QStringList { "INSERT INTO UserHTML (ID, Name, TagText) VALUES (4, NULL, NULL)" }
            << QStringList { "", "", "", "" } << QStringList { "4", "", "" };
    }

    void startUpReadsTheFirstSettingsRowAndShowsTheFirstTag()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, shown);
        TabFixture f(statements);
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(f.tab->databasePath(), f.path);
        QCOMPARE(f.settings(), settings);
        // The extra parentheses keep the commas inside the braces from being read by the
        // preprocessor as more macro arguments.
        QCOMPARE((QStringList { f.id(), f.name(), f.tag() }), shown);
    }

    void aFileThatCannotBeOpenedIsReportedOnceAndTheTabStaysUsable_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        // %1 stands for the full path, which the test fills in because the folder differs on each
        // run.
        QTest::newRow("missing file") << "missing"
                                      << "Error: Could not find file '%1'.";
        QTest::newRow("not a database") << "text"
                                        << "Error: file is not a database";
    }

    void aFileThatCannotBeOpenedIsReportedOnceAndTheTabStaysUsable()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tavix.mdb"));
        if (damage == u"text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The content must not be empty, because SQLite accepts an empty file as a new
            // database. The file object ends with this block, which closes it and writes the bytes
            // out before the tab opens the path.
            file.write(QByteArray(2048, 'x'));
        }
        QWidget page;
        ProgramPaths paths;
        UserTagsTab tab(&page, pasting().paste, paths);
        tab.openAtStartup(dir.path());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        // Start-up wants both the settings and the library from this file, but one file that
        // cannot be opened gives one box, not two.
        QCOMPARE(shown.size(), 1);
        // replace() leaves a message without %1 as it is, where arg() would print a warning.
        QCOMPARE(shown[0].text, QString(message).replace(QStringLiteral("%1"), path));
        QCOMPARE(shown[0].caption, QStringLiteral("User Database Error"));
        QCOMPARE(shown[0].style, MessageBox::Critical);
        QCOMPARE((QStringList { paths.wordPad, paths.notepad, paths.userEditor, paths.browser }), QStringList(4, QString()));
        // SQLite by default creates a missing file on opening. That would put an empty library
        // where the user's own was expected, so the tab must not let it happen.
        if (damage == u"missing")
            QVERIFY(!QFile::exists(path));

        // Without a library these six stay silent. Paste does not need one, so it accounts for the
        // single delivery checked below.
        for (const char *name : { "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdAdd", "cmdPaste" })
            page.findChild<QPushButton *>(QString::fromLatin1(name))->click();
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(pasting().delivery.calls.size(), 1);
        page.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("kept"));
        page.findChild<QPushButton *>(QStringLiteral("cmdUpdate"))->click();
        page.findChild<QPushButton *>(QStringLiteral("cmdDelete"))->click();
        // Update and Delete do need the library: one message for each click, and the typed name is
        // still in the box afterwards.
        QCOMPARE(shownTexts(), QStringList(2, QStringLiteral("Error: The user tag library is not open.")));
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("txtName"))->text(), QStringLiteral("kept"));
        // Closing has to work on a library that never opened, too.
        tab.closeLibrary();
    }

    void brokenTablesAreEachReportedAndStopNothingElse_data()
    {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("settings"); // Wordpad, Notepad, User editor, Browser
        QTest::addColumn<QString>("shownName"); // empty: the library did not open
        const QStringList all { "/bin/wp", "/bin/np", "/bin/ed", "/bin/web" };
        QTest::newRow("no settings table")
            << QStringList { "DROP TABLE EditorsTable" } << QStringList { "Error: no such table: EditorsTable" }
            << QStringList(4, QString()) << "anchor";
        // Settings read before the missing field keep their values.
        QTest::newRow("settings field missing")
            << QStringList { "ALTER TABLE EditorsTable DROP COLUMN BrowserPath" }
            << QStringList { "Error: Item not found in this collection: field 'BrowserPath'." }
            << QStringList { "/bin/wp", "/bin/np", "", "" } << "anchor";
        // The settings come from the other table and are still read in full. The library did not
        // open, so the name box is empty.
        QTest::newRow("no library table")
            << QStringList { "DROP TABLE UserHTML" } << QStringList { "Error: no such table: UserHTML" } << all << "";
        // One missing column keeps the whole library from opening: the name box is empty although
        // the Name column is still there.
        QTest::newRow("library field missing")
            << QStringList { "ALTER TABLE UserHTML DROP COLUMN TagText" }
            << QStringList { "Error: Item not found in this collection: field 'TagText'." } << all << "";
        // The messages come in reading order, settings before library.
        QTest::newRow("both tables missing")
            << QStringList { "DROP TABLE EditorsTable", "DROP TABLE UserHTML" }
            << QStringList { "Error: no such table: EditorsTable", "Error: no such table: UserHTML" }
            << QStringList(4, QString()) << "";
    }

    void brokenTablesAreEachReportedAndStopNothingElse()
    {
        QFETCH(QStringList, damage);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, settings);
        QFETCH(QString, shownName);
        // The damage comes last because the inserts need the tables, and the settings insert needs
        // its four columns, intact.
        TabFixture f(QStringList { "INSERT INTO EditorsTable VALUES ('/bin/wp', '/bin/np', '/bin/ed', '/bin/web')" }
            + ThreeTags + damage);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QStringList texts;
        for (const MessageBox::Shown &box : shown) {
            texts.append(box.text);
            QCOMPARE(box.caption, QStringLiteral("User Database Error"));
            QCOMPARE(box.style, MessageBox::Critical);
        }
        QCOMPARE(texts, messages);
        // With BrowserPath gone the expected list is "/bin/wp", "/bin/np", "", "". The user editor
        // is empty although its column exists, which means that the browser is read before it and
        // the reading stops at the first missing field.
        QCOMPARE(f.settings(), settings);
        QCOMPARE(f.name(), shownName);
        if (shownName.isEmpty()) {
            f.run({ QStringLiteral("cmdUpdate") });
            QCOMPARE(shownTexts(), QStringList { QStringLiteral("Error: The user tag library is not open.") });
            return;
        }
        // The library works as ever.
        f.run({ QStringLiteral("cmdNext"), QStringLiteral("name=renamed"), QStringLiteral("cmdUpdate") });
        QCOMPARE(shownTexts(), QStringList());
        // Next went from anchor (5) to banner (7). Update stays on that row although "renamed" now
        // sorts after "center".
        QCOMPARE(f.id(), QStringLiteral("7"));
        QCOMPARE(StoreFixture::texts(f.path, QStringLiteral("SELECT Name FROM UserHTML WHERE ID = 7")),
            QStringList { QStringLiteral("renamed") });
    }

    void buttonsBrowseAndEditTheLibrary_data()
    {
        const QString noRecord = QStringLiteral("No current record to delete.");
        const QString question = QStringLiteral("Do you really want to delete this record?");
        // Listed by ID, as storedTags() returns them. The buttons go by name instead: 5, 7, 3.
        const QStringList three { "3:center:<center>", "5:anchor:<a>\r\n</a>", "7:banner:<b>" };
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shownId");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("rows");

        // Where each step leaves the library is the library's test; these
        // are about what the tab shows and says, and how its ID box picks
        // between adding and changing a row.
        QTest::newRow("empty: navigation shows empty boxes")
            << false << QStringList { "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast" } << ""
            << "" << QStringList() << QStringList();
        // With no row on show Delete says so at once and asks no question, so no answer is queued
        // here.
        QTest::newRow("empty: delete") << false << QStringList { "cmdDelete" } << ""
                                       << "" << QStringList { noRecord } << QStringList();
        // The ID box is empty, so Update adds a row, then shows the ID it was given. The typed \n
        // is stored as \r\n.
        QTest::newRow("empty: update adds the first row")
            << false << QStringList { "name=first", "tag=a\nb", "cmdUpdate" } << "1"
            << "first" << QStringList() << QStringList { "1:first:a\r\nb" };
        // Last goes to center (3), the end of the name order, and Previous from there to banner
        // (7).
        QTest::newRow("last, previous") << true << QStringList { "cmdLast", "cmdPrevious" } << "7"
                                        << "banner" << QStringList() << three;
        QTest::newRow("next") << true << QStringList { "cmdNext" } << "7"
                              << "banner" << QStringList() << three;
        // Add only empties the boxes. Until Update nothing is in the file, so there is nothing to
        // delete and the three rows stay.
        QTest::newRow("add, delete") << true << QStringList { "cmdAdd", "cmdDelete" } << ""
                                     << "" << QStringList { noRecord } << three;
        // The new ID follows the highest one, 7, and the new row stays on show.
        QTest::newRow("add, type, update")
            << true << QStringList { "cmdAdd", "name=new", "tag=<p>", "cmdUpdate" } << "8"
            << "new" << QStringList() << three + QStringList { "8:new:<p>" };
        // Moving away drops an unsaved new tag without asking: no message, no new row, and anchor
        // is shown again.
        QTest::newRow("add, type, first") << true << QStringList { "cmdAdd", "name=lost", "cmdFirst" } << "5"
                                          << "anchor" << QStringList() << three;
        // The expected row "8:x:" has a new ID and no text, so after the refusal on the first row
        // both the ID box and the tag box are empty. Update therefore adds a row, and anchor stays
        // as it was.
        QTest::newRow("delete answered no on the first row, then update adds")
            << true << QStringList { "no", "cmdDelete", "name=x", "cmdUpdate" } << "8"
            << "x" << QStringList { question } << three + QStringList { "8:x:" };
        // Row 7 goes and the tab shows the row before it in name order, anchor (5).
        QTest::newRow("delete answered yes after the first row")
            << true << QStringList { "cmdNext", "yes", "cmdDelete" } << "5"
            << "anchor" << QStringList { question } << QStringList { three[0], three[1] };
        // The ID box holds 7, so Update changes that row and adds none.
        QTest::newRow("update a renamed row")
            << true << QStringList { "cmdNext", "name=renamed", "cmdUpdate" } << "7"
            << "renamed" << QStringList() << QStringList { three[0], three[1], "7:renamed:<b>" };
    }

    void buttonsBrowseAndEditTheLibrary()
    {
        QFETCH(bool, filled);
        QFETCH(QStringList, steps);
        QFETCH(QString, shownId);
        QFETCH(QString, shownName);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, rows);
        TabFixture f(filled ? ThreeTags : QStringList());
        f.run(steps);
        QCOMPARE(shownTexts(), messages);
        QCOMPARE(f.id(), shownId);
        QCOMPARE(f.name(), shownName);
        QCOMPARE(StoreFixture::storedTags(f.path), rows);
        // None of the step lists clicks Paste, and no other button may deliver text.
        QVERIFY(pasting().delivery.calls.isEmpty());
    }

    void typedLineBreaksAreStoredAndPastedAsCrLf()
    {
        TabFixture f(ThreeTags);
        auto *txtTag = f.child<QPlainTextEdit>(QStringLiteral("txtTag"));
        QCOMPARE(txtTag->toPlainText(), QStringLiteral("<a>\n</a>"));
        // The cursor starts at the beginning of the text, so without this the keys would go in
        // front of "<a>".
        txtTag->moveCursor(QTextCursor::End);
        QTest::keyClick(txtTag, Qt::Key_Return);
        QTest::keyClicks(txtTag, QStringLiteral("x"));
        // Paste comes before Update, so the delivered text can only come from the box and not from
        // a row already saved.
        f.run({ QStringLiteral("cmdPaste"), QStringLiteral("cmdUpdate") });
        QCOMPARE(pasting().delivery.calls.size(), 1);
        QCOMPARE(pasting().delivery.calls[0].text, QStringLiteral("<a>\r\n</a>\r\nx"));
        QCOMPARE(StoreFixture::texts(f.path, QStringLiteral("SELECT TagText FROM UserHTML WHERE ID = 5")),
            QStringList { QStringLiteral("<a>\r\n</a>\r\nx") });
    }

    // What the box cannot hold as it is (a no-break space, U+2028, a
    // noncharacter, bare CR LF pairs) is pasted and kept as stored until the
    // user edits the box; Update of a renamed tag keeps its text too.
    void storedTextIsPastedAndKeptUntilEdited_data()
    {
        QTest::addColumn<QString>("stored");
        // toPlainText() gives a no-break space back as an ordinary space, so saving from the box
        // would change the tag without notice.
        QTest::newRow("no-break space") << QStringLiteral("<p>10\u00A0km</p>");
        // The box gives U+2028 back as \n, which could not be told from a real line break
        // afterwards.
        QTest::newRow("line separator") << QStringLiteral("a\u2028b");
        QTest::newRow("noncharacter") << QStringLiteral("a\uFDD0b");
        // Line breaks from the box are stored as \r\n, so taking this text from the box would turn
        // its lone \n into two characters.
        QTest::newRow("lone LF") << QStringLiteral("<ul>\n<li>");
    }

    void storedTextIsPastedAndKeptUntilEdited()
    {
        QFETCH(QString, stored);
        // None of the stored values contains a quote, so they can stand in the SQL literal as they
        // are.
        TabFixture f({ QStringLiteral("INSERT INTO UserHTML (ID, Name, TagText) VALUES (1, 'km', '%1')").arg(stored) });
        // Renaming sets only the name box. Update still has to write the text as it was stored and
        // not what the tag box makes of it.
        f.run({ QStringLiteral("cmdPaste"), QStringLiteral("name=kilometre"), QStringLiteral("cmdUpdate") });
        // value(0) gives an empty call if nothing was delivered, so the comparison fails cleanly
        // where [0] would stop the program.
        QCOMPARE(pasting().delivery.calls.value(0).text, stored);
        QCOMPARE(StoreFixture::texts(f.path, QStringLiteral("SELECT Name || '=' || TagText FROM UserHTML")),
            QStringList { QStringLiteral("kilometre=") + stored });
        // Once edited, the box is the tag.
        auto *txtTag = f.child<QPlainTextEdit>(QStringLiteral("txtTag"));
        txtTag->moveCursor(QTextCursor::End);
        QTest::keyClicks(txtTag, QStringLiteral("x"));
        f.run({ QStringLiteral("cmdPaste") });
        // After one typed character the stored form no longer counts: the second delivery has to
        // match the box's own text put through the box-to-store conversion.
        QCOMPARE(pasting().delivery.calls.value(1).text, Store::storedTextFromBox(f.tag()));
    }

    void pasteHandsEvenAnEmptyTextToPasteTag()
    {
        TabFixture f({});
        f.run({ QStringLiteral("cmdPaste") });
        // An empty box is not filtered out by the tab; the delivery takes place with empty text.
        // QString() compares equal to any empty string.
        QCOMPARE(pasting().delivery.calls.size(), 1);
        QCOMPARE(pasting().delivery.calls[0].title, QStringLiteral("Editor"));
        QCOMPARE(pasting().delivery.calls[0].text, QString());
    }

    void failedWritesAreReportedAndKeepTheTypedText_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("sabotage");
        // In the delete rows "yes" is queued because the question comes before the attempt that
        // fails.
        QTest::newRow("update, file removed") << QStringList { "name=typed", "cmdUpdate" } << "remove";
        QTest::newRow("update, table dropped") << QStringList { "name=typed", "cmdUpdate" } << "drop";
        QTest::newRow("add, file removed") << QStringList { "cmdAdd", "name=typed", "cmdUpdate" } << "remove";
        QTest::newRow("delete, file removed") << QStringList { "name=typed", "yes", "cmdDelete" } << "remove";
        QTest::newRow("delete, table dropped") << QStringList { "name=typed", "yes", "cmdDelete" } << "drop";
    }

    void failedWritesAreReportedAndKeepTheTypedText()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, sabotage);
        TabFixture f(ThreeTags);
        // Taken before the steps run. Add empties the ID box, so after a failed add it must still
        // be empty; in the other cases it must still hold 5.
        const QString idBefore = steps.contains(u"cmdAdd") ? QString() : f.id();
        // The tab already has the file open. On Unix an open file can be removed and its holder
        // could go on writing to it unseen, so the tab has to notice the loss itself.
        if (sabotage == u"remove")
            QVERIFY(QFile::remove(f.path));
        else
            StoreFixture::run(f.path, { QStringLiteral("DROP TABLE UserHTML") });
        f.run(steps);
        QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QVERIFY(!shown.isEmpty());
        // Only the last box is checked because Delete shows its question first.
        QVERIFY2(shown.last().text.startsWith(u"Error: "), qPrintable(shown.last().text));
        QCOMPARE(shown.last().caption, QStringLiteral("User Database Error"));
        QCOMPARE(f.name(), QStringLiteral("typed"));
        QCOMPARE(f.id(), idBefore);
        // A failed write must not bring a removed file back. After a dropped table the file is
        // still there, and the second half of the condition lets that pass.
        QVERIFY(!QFile::exists(f.path) || sabotage != u"remove");
    }

    void storedRowSurvivesAKillRightAfterUpdate()
    {
        QTemporaryDir dir;
        const QString path = StoreFixture::makeDatabase(dir, ThreeTags);
        QProcess child;
        // Starts this same program again; main() sees the option and goes to storeAndWait()
        // instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--store-and-wait"), dir.path() });
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // One read may bring only part of the line, so the output is collected up to the line end.
        // If the child dies early the loop ends as well, and the checks below fail instead of
        // waiting forever.
        while (!said.contains('\n') && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            said += child.readAllStandardOutput();
        }
        // The child gets no chance to run destructors or close the database, so whatever is found
        // afterwards was in the file when Update returned.
        child.kill();
        QVERIFY(child.waitForFinished());
        // Shows that the child was still alive when it was killed. A normal exit could have saved
        // the row while cleaning up.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString id = QString::fromLatin1(said).trimmed();
        QCOMPARE(id, QStringLiteral("8"));
        // storedTags() sorts by ID, so the new row 8 is last. Its \n was stored as \r\n.
        QCOMPARE(StoreFixture::storedTags(path).last(), QStringLiteral("8:kept:one\r\ntwo"));
    }
};

// Child mode for the kill test: store one new tag through the tab, say its
// ID, then wait to be killed.
static int storeAndWait(const QString &folder)
{
    // init() does not run in this mode. Without test mode an error box would wait for a click that
    // never comes.
    MessageBox::setTestMode(true);
    QWidget page;
    ProgramPaths paths;
    UserTagsTab tab(&page, pasting().paste, paths);
    tab.openAtStartup(folder);
    page.findChild<QPushButton *>(QStringLiteral("cmdAdd"))->click();
    page.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("kept"));
    page.findChild<QPlainTextEdit *>(QStringLiteral("txtTag"))->setPlainText(QStringLiteral("one\ntwo"));
    page.findChild<QPushButton *>(QStringLiteral("cmdUpdate"))->click();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    // Read after Update, when the box holds the ID of the new row. The parent waits for the line
    // end, so it must be part of the output.
    out.write(page.findChild<QLineEdit *>(QStringLiteral("txtID"))->text().toLatin1() + '\n');
    // The file is never closed, so without the flush the line could stay in the buffer while the
    // parent waits.
    out.flush();
    // Never returns, so the tab is neither closed nor destroyed and cannot finish a write late.
    for (;;)
        QThread::sleep(1);
}

// Written out instead of using QTEST_MAIN because the child mode has to be recognised before Qt
// Test reads the arguments; it would reject the unknown option. The QApplication comes first since
// both modes create widgets.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--store-and-wait") == 0)
        return storeAndWait(QString::fromLocal8Bit(argv[2]));
    TestUserTagsTab test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usertagstab.moc"
