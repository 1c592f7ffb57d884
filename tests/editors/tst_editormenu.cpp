#include "app/mainwindow.h"
#include "common/messagebox.h"
#include "common/programvalues.h"
#include "editors/setpathsdialog.h"
#include "programprobe.h"
#include "support/pastefixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>

using namespace Tavix;

namespace {

// Returns a reference, so the same call serves to set the path and to compare it afterwards. An
// item that is none of the three named ones gets the browser's path.
QString &settingOf(ProgramPaths &paths, const QString &item)
{
    if (item == "mnuWp")
        return paths.wordPad;
    if (item == "mnuNotepad")
        return paths.notepad;
    if (item == "mnuUsereditor")
        return paths.userEditor;
    return paths.browser;
}

// Takes the system's own text for the error number, so the expected message follows the locale the
// test runs in.
QString described(int error) { return "Error: " + QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

class tst_EditorMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MessageBox::setTestMode(true);
        QVERIFY(m_probe.isValid());
        // The default names, found through PATH like any bare name.
        QVERIFY(m_probe.addProgram("bin/write.exe"));
        QVERIFY(m_probe.addProgram("bin/notepad.exe"));
        QVERIFY(m_probe.addProgram("my tools/editor"));
        // Executable but neither a binary nor a script with a "#!" line, so starting it fails with
        // ENOEXEC and not for lack of permission.
        QVERIFY(m_probe.addFile("notes.txt", "no program\n", ProgramProbe::Executable));
        m_probe.prependToPath("bin");
        m_window = std::make_unique<MainWindow>(m_pasting.queue, m_pasting.delivery);
    }

    // Without clear(), hasRun() would find the record of an earlier row and pass although nothing
    // was started.
    void init()
    {
        m_probe.clear();
        MessageBox::setTestMode(true);
        m_window->programPaths() = {};
    }

    // An empty path and a blank one are different cases. Empty starts the default program for
    // WordPad and Notepad, and gives a "not set" message for the other two. Blanks count as a path
    // that was set, and the start fails.
    void programItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("setting"); // {dir} is the probe's folder
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("text"); // the message shown, if any
        QTest::addColumn<QString>("caption");
        QTest::addColumn<MessageBox::Style>("style");

        const QString title = ApplicationTitle;
        const MessageBox::Style warning = MessageBox::Exclamation;
        const MessageBox::Style stop = MessageBox::Critical;
        const MessageBox::Style noBox {};
        QTest::newRow("WordPad default") << "mnuWp"
                                         << "" << true << ""
                                         << "" << noBox;
        QTest::newRow("Notepad default") << "mnuNotepad"
                                         << "" << true << ""
                                         << "" << noBox;
        // The folder name holds a space. The program runs with no arguments only if the path is
        // not split there.
        QTest::newRow("WordPad set") << "mnuWp"
                                     << "{dir}/my tools/editor" << true << ""
                                     << "" << noBox;
        QTest::newRow("User Editor set") << "mnuUsereditor"
                                         << "{dir}/my tools/editor" << true << ""
                                         << "" << noBox;
        QTest::newRow("Browser set") << "mnuBrowser"
                                     << "{dir}/my tools/editor" << true << ""
                                     << "" << noBox;
        QTest::newRow("WordPad missing") << "mnuWp"
                                         << "{dir}/missing" << false << "Error loading WordPad" << title << warning;
        // Texts are compared exactly: Notepad's message ends in a full stop, WordPad's does not.
        QTest::newRow("Notepad blanks") << "mnuNotepad"
                                        << "   " << false << "Error loading Notepad." << title << warning;
        QTest::newRow("User Editor missing") << "mnuUsereditor"
                                             << "{dir}/missing" << false << described(ENOENT) << title << warning;
        QTest::newRow("Browser not a program") << "mnuBrowser"
                                               << "{dir}/notes.txt" << false << described(ENOEXEC) << title << warning;
        QTest::newRow("Browser blanks") << "mnuBrowser"
                                        << "  " << false << described(ENOENT) << title << warning;
        QTest::newRow("User Editor not set") << "mnuUsereditor"
                                             << "" << false << "User editor path not set."
                                             << "User Editor" << stop;
        QTest::newRow("Browser not set") << "mnuBrowser"
                                         << "" << false << "User browser path not set."
                                         << "Browser" << stop;
    }

    void programItems()
    {
        QFETCH(QString, item);
        QFETCH(QString, setting);
        QFETCH(bool, starts);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(MessageBox::Style, style);

        // Expanded only now, since the folder's name is not known in the data table:
        // "{dir}/missing" becomes a path inside the probe's folder.
        settingOf(m_window->programPaths(), item) = m_probe.expand(setting);
        auto *action = m_window->findChild<QAction *>(item);
        QVERIFY(action);
        action->trigger();

        // Taken right after the trigger, so a failed start has to be reported before trigger()
        // returns.
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (starts) {
            QVERIFY(shown.isEmpty());
            // The program runs in a process of its own and may be slow to write its record, so
            // this polls for up to 20 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(m_probe.hasRun(), 20000);
            // The text is the whole command: nothing is added to it.
            QCOMPARE(m_probe.run().arguments, QStringList {});
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, text);
            QCOMPARE(shown[0].caption, caption);
            QCOMPARE(shown[0].style, style);
        }
        // A start, failed or not, leaves the setting as it was.
        QCOMPARE(settingOf(m_window->programPaths(), item), m_probe.expand(setting));
    }

    void setPathOpensDialogModally()
    {
        m_window->programPaths().wordPad = QStringLiteral("/opt/first");
        QPointer<QDialog> seen;
        bool modal = false;
        QString shownPath;
        // Queued before the trigger because trigger() does not return while the dialog is open;
        // the timer fires inside the dialog's own event loop. If no modal dialog is up by then,
        // modal stays false and the test fails below.
        QTimer::singleShot(0, this, [&] {
            seen = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!seen)
                return;
            modal = seen->isModal() && seen->objectName() == "FrmSetpaths";
            shownPath = seen->findChild<QLineEdit *>("txtWordPad")->text();
            // Closes the dialog and so lets trigger() return. It comes last, after everything
            // needed has been read from the dialog.
            seen->findChild<QPushButton *>("cmdCancel")->click();
        });
        m_window->findChild<QAction *>("mnuSetPath")->trigger();

        // The dialog may be deleted by now, so only the copies taken in the timer are checked. The
        // QPointer turns null on deletion.
        QVERIFY(modal);
        QCOMPARE(shownPath, m_window->programPaths().wordPad);
        // Closed and gone: the next opening starts afresh.
        QVERIFY(seen.isNull());
    }

    // The window was given the queue and delivery of m_pasting, so it goes before them.
    void cleanupTestCase() { m_window.reset(); }

private:
    ProgramProbe m_probe;
    Testing::PasteFixture m_pasting;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(tst_EditorMenu)
#include "tst_editormenu.moc"
