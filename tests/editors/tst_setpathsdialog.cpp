/*
 * Tests the Set Paths dialog from three sides: the boxes it shows, the ProgramPaths in memory, and
 * the settings table in a database file. A typical test prepares the file, opens the dialog on it,
 * fills the boxes, clicks a button, and then compares memory and file. Message boxes and file
 * pickers are in test mode, with the picker's answer queued before the click that asks for it. The
 * paths object is shared by all tests, so init() sets it back each time.
 */
#include "common/centerwindow.h"
#include "common/messagebox.h"
#include "common/pickers.h"
#include "common/programvalues.h"
#include "common/twips.h"
#include "editors/setpathsdialog.h"
#include "store/pathsettings.h"
#include "store/repository.h"
#include "store/storefixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Tavix;

namespace {

// Boxes, Fields, settings() and the path lists all keep one order: WordPad, Notepad, User,
// Browser. Values are matched by index, so a change of order in one has to be made in all.
const QStringList Boxes { "txtWordPad", "txtNotepad", "txtUser", "txtBrowser" };
const QStringList Fields { "Wordpadpath", "NotepadPath", "UserEditorPath", "BrowserPath" };
// Keeps a Null field apart from empty text, which toString() would turn into the same string.
const QString NullMark = QStringLiteral("<null>");

// The paths the dialogs under test show and set.
ProgramPaths paths;

QStringList settings() { return { paths.wordPad, paths.notepad, paths.userEditor, paths.browser }; }

// Expects exactly four values; a shorter list would be read past its end.
void setSettings(const QStringList &values) { paths = { values[0], values[1], values[2], values[3] }; }

// The settings rows as stored, read through a connection of the test's own;
// a Null field reads as NullMark.
QList<QStringList> storedRows(const QString &path)
{
    // Reads one column at a time and puts the rows together by position, which works because each
    // query sorts by rowid. With two rows, the first pass gives { "/new/write" } and { "2w" }, and
    // the next three passes append the other fields to each.
    QList<QStringList> rows;
    for (const QString &field : Fields) {
        const QVariantList values = StoreFixture::column(path, "Select " + field + " From EditorsTable Order By rowid");
        rows.resize(values.size());
        for (qsizetype row = 0; row < values.size(); ++row)
            rows[row].append(values[row].isNull() ? NullMark : values[row].toString());
    }
    return rows;
}

// A file that cannot be opened reads as empty, the same as an empty file, so a test that cares
// whether it exists has to ask for that separately.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void fillBoxes(SetPathsDialog &dialog, const QStringList &values)
{
    for (qsizetype i = 0; i < Boxes.size(); ++i)
        dialog.findChild<QLineEdit *>(Boxes[i])->setText(values[i]);
}

// Calls the button's click() directly, so neither the mouse position nor the keyboard focus
// matters.
void click(SetPathsDialog &dialog, const char *button) { dialog.findChild<QPushButton *>(button)->click(); }

// Old and new paths differ at every position, so a box wired to the wrong setting shows up in the
// comparison.
const QStringList OldPaths { "/old/write", "/old/notepad", "/old/user", "/old/browser" };
const QStringList NewPaths { "/new/write", "/new/notepad", "/new/user", "/new/browser" };
// Holds the same four values as OldPaths, so file and memory start out equal.
const QString OldRow = "Insert Into EditorsTable Values ('/old/write', '/old/notepad', '/old/user', '/old/browser')";

} // namespace

class TestSetPathsDialog : public QObject {
    Q_OBJECT

private slots:
    // With no waiting time, a save to a locked file fails at once instead of holding up the test.
    void initTestCase() { Store::Connection::setBusyTimeout(0); }

    void init()
    {
        MessageBox::setTestMode(true);
        Pickers::setTestMode(true);
        // Only the folder is made here, not the database. Tests that need one create it, and the
        // "file missing" case relies on its absence.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_databasePath = m_dir->filePath(Store::DatabaseFileName);
        setSettings(OldPaths);
    }

    // Runs after a failed test too, so a lock never outlives its test.
    void cleanup()
    {
        if (m_locker.isValid()) {
            m_locker.close();
            // The member has to let go of the connection before it is removed by name; Qt warns
            // about a connection still in use otherwise.
            m_locker = QSqlDatabase();
            QSqlDatabase::removeDatabase("locker");
        }
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");
        // One entry for each line of the dialog: label, caption, box, Browse button and top edge
        // in twips. The lines are 420 twips apart.
        const QList<std::tuple<const char *, const char *, const char *, const char *, int>> rows {
            { "lblWordPad", "WordPad", "txtWordPad", "cmdBrowseWordPad", 120 },
            { "lblNotePad", "NotePad", "txtNotepad", "cmdBrowseNotepad", 540 },
            { "lblUser", "User", "txtUser", "cmdBrowseUser", 960 },
            { "lblBrowser", "Browser", "txtBrowser", "cmdBrowseBrowser", 1380 },
        };
        // Each entry becomes three test rows, so the four lines give twelve; OK and Cancel follow
        // on their own.
        for (const auto &[label, caption, box, browse, top] : rows) {
            QTest::newRow(label) << label << caption << QRect(60, top, 915, 255);
            QTest::newRow(box) << box << "" << QRect(1080, top, 4275, 315);
            QTest::newRow(browse) << browse << "Browse" << QRect(5460, top, 855, 315);
        }
        QTest::newRow("cmdOK") << "cmdOK"
                               << "&OK" << QRect(6480, 60, 855, 315);
        QTest::newRow("cmdCancel") << "cmdCancel"
                                   << "&Cancel" << QRect(6480, 420, 855, 315);
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        SetPathsDialog dialog(m_databasePath, paths);
        auto *widget = dialog.findChild<QWidget *>(name);
        QVERIFY(widget);
        // Positions are given in twips, 1440 to the inch, and converted for the widget at hand. At
        // 96 dots per inch 15 twips make a pixel, so a label 915 wide and 255 high is 61 by 17
        // pixels.
        QCOMPARE(widget->geometry(), Twips::pixelRect(widget, twips.x(), twips.y(), twips.width(), twips.height()));
        // Only labels and buttons have a caption to compare; the empty one given for a text box is
        // not looked at.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(label->text(), caption);
            // Tests the one bit, so the vertical alignment is left open.
            QVERIFY(label->alignment() & Qt::AlignRight);
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            QCOMPARE(button->text(), caption);
        }
    }

    void loadShowsSettingsCentred()
    {
        setSettings(NewPaths);
        SetPathsDialog dialog(m_databasePath, paths);
        QCOMPARE(dialog.objectName(), "FrmSetpaths");
        QCOMPARE(dialog.windowTitle(), "Set Paths");
        const QSize client = Twips::pixelSize(&dialog, 7395, 1860);
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), client);
        QCOMPARE(dialog.maximumSize(), client);
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        for (qsizetype i = 0; i < Boxes.size(); ++i)
            QCOMPARE(dialog.findChild<QLineEdit *>(Boxes[i])->text(), NewPaths[i]);

        // Keeps the position the dialog chose for itself, moves it away and centres it again. Both
        // have to agree, which checks the centring without fixed coordinates that depend on the
        // screen.
        const QPoint loaded = dialog.pos();
        dialog.move(0, 0);
        centerWindow(&dialog);
        QCOMPARE(dialog.pos(), loaded);
    }

    // The preset is the file name the picker is opened with: a program name for WordPad and
    // Notepad, a pattern for the other two.
    void browse_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("answer"); // a path, or "cancel" / "failure"
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("WordPad picks") << "cmdBrowseWordPad"
                                       << "txtWordPad"
                                       << "Write.exe"
                                       << "/p/w"
                                       << "/p/w";
        QTest::newRow("NotePad picks") << "cmdBrowseNotepad"
                                       << "txtNotepad"
                                       << "Notepad.exe"
                                       << "/p/n"
                                       << "/p/n";
        QTest::newRow("User picks") << "cmdBrowseUser"
                                    << "txtUser"
                                    << "*.exe"
                                    << "/p/u"
                                    << "/p/u";
        QTest::newRow("Browser picks") << "cmdBrowseBrowser"
                                       << "txtBrowser"
                                       << "*.exe"
                                       << "/p/my browser"
                                       << "/p/my browser";
        // The box is set to "typed" before the click, so that text is what remains when the picker
        // gives no file.
        QTest::newRow("cancel keeps the box") << "cmdBrowseWordPad"
                                              << "txtWordPad"
                                              << "Write.exe"
                                              << "cancel"
                                              << "typed";
        QTest::newRow("failure keeps the box") << "cmdBrowseBrowser"
                                               << "txtBrowser"
                                               << "*.exe"
                                               << "failure"
                                               << "typed";
    }

    void browse()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, preset);
        QFETCH(QString, answer);
        QFETCH(QString, boxAfter);
        // Queued before the click, because the picker asks for its answer while the click is being
        // handled.
        if (answer == "cancel")
            Pickers::setNextCancel();
        else if (answer == "failure")
            Pickers::setNextFailure();
        else
            Pickers::setNextFile(answer);

        SetPathsDialog dialog(m_databasePath, paths);
        dialog.show();
        dialog.findChild<QLineEdit *>(box)->setText("typed");
        click(dialog, qPrintable(button));

        // Exactly one request is expected, which also rules out a button connected twice.
        const QList<Pickers::Asked> asked = Pickers::takeAsked();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, Pickers::Kind::File);
        QCOMPARE(asked[0].title, "Set Editor Path");
        QCOMPARE(asked[0].filter, "Programs (*.exe)|*.exe");
        QCOMPARE(asked[0].fileName, preset);
        QCOMPARE(dialog.findChild<QLineEdit *>(box)->text(), boxAfter);
        // Silent, the dialog stays, and only OK changes the settings.
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(settings(), OldPaths);
    }

    void ok_data()
    {
        QTest::addColumn<QStringList>("before"); // statements run on the new file
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QList<QStringList>>("rows");
        // Empty boxes are a valid input: they are saved as empty text and replace what was there,
        // Null or not.
        const QStringList empty { "", "", "", "" };
        // Blanks that trimming would lose, backslashes, both kinds of quotes, and a semicolon. The
        // single quote would break a statement that had the text pasted into it.
        const QStringList awkward { "  ", "C:\\Program Files\\x.exe", "it's \"quoted\"", "/bin/b --new-window; rm x" };
        QTest::newRow("no row: one is added") << QStringList {} << NewPaths << QList<QStringList> { NewPaths };
        QTest::newRow("a row: it changes") << QStringList { OldRow } << NewPaths << QList<QStringList> { NewPaths };
        // The second row has to come back unchanged, so an update without a condition on the row
        // fails here.
        QTest::newRow("several rows: the first changes")
            << QStringList { OldRow, "Insert Into EditorsTable Values ('2w', '2n', '2u', '2b')" } << NewPaths
            << QList<QStringList> { NewPaths, { "2w", "2n", "2u", "2b" } };
        // Null fields become empty text. If one stayed Null, storedRows() would return the mark
        // for it and the comparison would fail.
        QTest::newRow("empty boxes store empty text")
            << QStringList { "Insert Into EditorsTable Values (NULL, 'n', NULL, NULL)" } << empty
            << QList<QStringList> { empty };
        QTest::newRow("text stored as typed") << QStringList {} << awkward << QList<QStringList> { awkward };
    }

    void ok()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, boxes);
        QFETCH(QList<QStringList>, rows);
        // Runs after init() and before the dialog is made, so the dialog meets the file in the
        // state the data row describes.
        StoreFixture::makeDatabase(*m_dir, before);

        SetPathsDialog dialog(m_databasePath, paths);
        dialog.show();
        fillBoxes(dialog, boxes);
        click(dialog, "cmdOK");

        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(!dialog.isVisible());
        // Memory and file are checked separately, as either could be updated without the other.
        QCOMPARE(settings(), boxes);
        QCOMPARE(storedRows(m_databasePath), rows);
    }

    void okFailure_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("file missing") << "missing";
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("no settings table") << "no table";
        QTest::newRow("a field missing") << "no field";
        QTest::newRow("locked by another program") << "locked";
    }

    void okFailure()
    {
        // "missing" has no branch below: init() left the folder without a database, and that is
        // the case wanted.
        QFETCH(QString, file);
        if (file == "garbage") {
            QFile garbage(m_databasePath);
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            // The bytes lack the header of an SQLite file, so the first statement run on it fails.
            garbage.write(QByteArray(4096, 'x'));
        } else if (file == "no table") {
            StoreFixture::run(
                m_databasePath, { "Create Table UserHTML (ID Integer Primary Key, Name Text, TagText Text)" });
        } else if (file == "no field") {
            // Lacks BrowserPath but has the other three fields. The comparison of bytes below thus
            // also catches a save that writes those three and then fails on the fourth.
            StoreFixture::run(m_databasePath,
                { "Create Table EditorsTable (Wordpadpath Text, NotepadPath Text, UserEditorPath Text)",
                    "Insert Into EditorsTable Values ('/old/write', '/old/notepad', '/old/user')" });
        } else if (file == "locked") {
            StoreFixture::makeDatabase(*m_dir, { OldRow });
            m_locker = QSqlDatabase::addDatabase("QSQLITE", "locker");
            m_locker.setDatabaseName(m_databasePath);
            QVERIFY(m_locker.open());
            // Takes SQLite's write lock and keeps it, as the transaction stays open until
            // cleanup() closes the connection. Others can still read the file but not write to it.
            QVERIFY(QSqlQuery(m_locker).exec("BEGIN IMMEDIATE"));
        }
        // Taken after the setup, so that the only change it can reveal is one made by the dialog.
        const QByteArray bytesBefore = fileBytes(m_databasePath);

        SetPathsDialog dialog(m_databasePath, paths);
        dialog.show();
        fillBoxes(dialog, NewPaths);
        click(dialog, "cmdOK");

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        // "Save Error: " is 12 characters long, so a longer text means that a reason follows. The
        // reason itself is not compared, since it differs from case to case.
        QVERIFY2(shown[0].text.startsWith("Save Error: ") && shown[0].text.size() > 12, qPrintable(shown[0].text));
        QCOMPARE(shown[0].caption, ApplicationTitle);
        QCOMPARE(shown[0].style, MessageBox::Critical);
        QVERIFY(!dialog.isVisible());
        // The new paths apply for the rest of the run; the file is as it was.
        QCOMPARE(settings(), NewPaths);
        // SQLite creates a missing file when it opens one for writing, so this checks that the
        // failed save left no new file behind.
        QCOMPARE(QFile::exists(m_databasePath), file != "missing");
        QCOMPARE(fileBytes(m_databasePath), bytesBefore);
    }

    void closingChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("close box") << "close box";
    }

    void closingChangesNothing()
    {
        QFETCH(QString, how);
        StoreFixture::makeDatabase(*m_dir, { OldRow });
        const QByteArray bytesBefore = fileBytes(m_databasePath);
        // The path picked through Browse lands in the User box like typed text, so closing has to
        // drop that as well.
        Pickers::setNextFile("/picked/editor");

        SetPathsDialog dialog(m_databasePath, paths);
        dialog.show();
        fillBoxes(dialog, NewPaths);
        click(dialog, "cmdBrowseUser");
        if (how == "Cancel")
            click(dialog, "cmdCancel");
        else
            dialog.close();

        QVERIFY(!dialog.isVisible());
        // The close box gives the same result as Cancel, so the caller cannot tell them apart.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(settings(), OldPaths);
        QCOMPARE(fileBytes(m_databasePath), bytesBefore);
    }

    // QDialog normally closes on Escape and clicks a default button on Return. This dialog does
    // neither, whether the focus is in a box or on a button.
    void keysClickNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::newRow("Escape in a box") << "txtWordPad" << int(Qt::Key_Escape);
        QTest::newRow("Return in a box") << "txtWordPad" << int(Qt::Key_Return);
        QTest::newRow("Enter in a box") << "txtBrowser" << int(Qt::Key_Enter);
        QTest::newRow("Return on OK") << "cmdOK" << int(Qt::Key_Return);
        QTest::newRow("Escape on Cancel") << "cmdCancel" << int(Qt::Key_Escape);
        QTest::newRow("Return on Browse") << "cmdBrowseWordPad" << int(Qt::Key_Return);
    }

    void keysClickNothing()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        StoreFixture::makeDatabase(*m_dir, { OldRow });
        const QByteArray bytesBefore = fileBytes(m_databasePath);

        SetPathsDialog dialog(m_databasePath, paths);
        dialog.show();
        // A widget gets the keyboard focus only in an active window, so the test waits for that
        // before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The boxes now differ from the settings, so an OK set off by the key would show in memory
        // and in the file.
        fillBoxes(dialog, NewPaths);
        QWidget *target = dialog.findChild<QWidget *>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));

        QVERIFY(dialog.isVisible());
        // Return on the Browse button would show here, as a request for a file.
        QVERIFY(Pickers::takeAsked().isEmpty());
        QCOMPARE(settings(), OldPaths);
        QCOMPARE(fileBytes(m_databasePath), bytesBefore);
    }

    // The program keeps its library open while the dialog saves to the same file through its path.
    // The save has to succeed beside that connection and leave no lock: with a waiting time of
    // zero, a leftover one would make the next write fail at once.
    void libraryConnectionKeepsWorking()
    {
        StoreFixture::makeDatabase(*m_dir);
        Store::Repository library { Store::Connection(m_databasePath) };

        SetPathsDialog dialog(m_databasePath, paths);
        dialog.show();
        fillBoxes(dialog, NewPaths);
        click(dialog, "cmdOK");
        QVERIFY(MessageBox::takeShown().isEmpty());
        QCOMPARE(storedRows(m_databasePath), QList<QStringList> { NewPaths });

        // Writes through the connection opened before the save, then reads the tag back through
        // another one, which proves that it reached the file.
        library.addTag("after", "<p>");
        QCOMPARE(StoreFixture::column(m_databasePath, "Select Name From UserHTML"), QVariantList { "after" });
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_databasePath;
    // Valid only in the "locked" case. It is a member so that cleanup() can release the lock when
    // the test stops early.
    QSqlDatabase m_locker;
};

QTEST_MAIN(TestSetPathsDialog)
#include "tst_setpathsdialog.moc"
