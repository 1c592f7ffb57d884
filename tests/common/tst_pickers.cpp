// The file and font pickers: filter conversion, the result of a choice, a
// cancel and a failure, and the real toolkit dialogs behind them.

#include "common/pickers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Tavix;

// Tests the pickers in two ways: with scripted replies in test mode, and with the real Qt dialogs.
// A scripted test queues a reply, makes the pick and then reads from takeAsked what the dialog
// would have been given. A test on a real dialog first switches test mode off, then schedules the
// user's part with whenOpen, because the pick call blocks until the dialog closes. The declaration
// here lets an optional string serve as a column type in the test tables.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The outcomes a table row can ask for; queue turns each into the matching setNext call.
enum class Reply { Choose, Cancel, Fail };

// The value matters only for Choose; a cancel or a failure ignores it. Must run before the pick
// that is to use the reply.
void queue(Reply reply, const QString &value)
{
    switch (reply) {
    case Reply::Choose: Pickers::setNextFile(value); break;
    case Reply::Cancel: Pickers::setNextCancel(); break;
    case Reply::Fail: Pickers::setNextFailure(); break;
    }
}

// Runs action on the modal dialog that the next exec() opens.
template <typename Dialog> void whenOpen(std::function<void(Dialog *)> action)
{
    // A zero timer fires only once an event loop runs, and the next one is the dialog's own.
    // whenOpen must therefore come before the pick call; after it, nothing would close the dialog.
    // Since the action runs while the pick is still on the stack, it may capture the test's locals
    // by reference.
    QTimer::singleShot(0, qApp, [action] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // Returns from the lambda only, so action never receives a null pointer, and the test
        // function itself carries on.
        QVERIFY(dialog);
        action(dialog);
    });
}

} // namespace

class TestPickers : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init and cleanup around every table row, even a failing one, so test mode does
    // not leak into the next.
    void init() { Pickers::setTestMode(true); }
    void cleanup() { Pickers::setTestMode(false); }

    void filters_data();
    void filters();
    void result_data();
    void result();
    void fontKeepsFaceOnCancel();
    void programPicker_data();
    void programPicker();
    void realFileDialog();
    void realFileDialogCancel();
    void realFontDialog();
    void realProgramDialogListsExecutables();
};

void TestPickers::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // The description already shows its pattern, so nothing is added. "Pictures" further down has
    // none, so its patterns are appended, with the semicolons turned into spaces.
    QTest::newRow("description holds the pattern") << "Video(*.avi)|*.avi" << QStringList { "Video(*.avi)" };
    QTest::newRow("two pairs") << "Gif(*.gif)|*.gif|Jpg(*.jpg)|*.jpg" << QStringList { "Gif(*.gif)", "Jpg(*.jpg)" };
    QTest::newRow("bare description") << "Pictures|*.gif;*.jpg" << QStringList { "Pictures (*.gif *.jpg)" };
    // Programs rarely end in .exe here, so a filter made up only of program patterns widens to any
    // name and gains an entry for all files.
    QTest::newRow("programs: any name, then all files")
        << "Programs (*.exe)|*.exe" << QStringList { "Programs (*)", "All files (*)" };
    QTest::newRow("programs, bare description")
        << "Programs|*.exe;*.com" << QStringList { "Programs (*)", "All files (*)" };
    // One pair of another kind is enough to keep the ordinary conversion, *.exe included.
    QTest::newRow("programs mixed with others")
        << "Programs (*.exe)|*.exe|Scripts|*.sh" << QStringList { "Programs (*.exe)", "Scripts (*.sh)" };
    QTest::newRow("empty") << "" << QStringList {};
    QTest::newRow("description without pattern") << "Video" << QStringList {};
}

void TestPickers::filters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(toolkitFilters(filter), expected);
}

void TestPickers::result_data()
{
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<QString>("nameAfter");
    const QString before = QStringLiteral("/old/a.gif");
    const QString chosen = QStringLiteral("/pics/b.gif");
    QTest::newRow("choice") << false << Reply::Choose << true << chosen;
    // By default a cancel counts as success and leaves the name alone, so the return value does
    // not tell it from a choice. With cancelFails set, as in the later cancel row, it returns
    // false.
    QTest::newRow("cancel returns, keeps name") << false << Reply::Cancel << true << before;
    QTest::newRow("failure") << false << Reply::Fail << false << before;
    QTest::newRow("cancel as error: choice") << true << Reply::Choose << true << chosen;
    QTest::newRow("cancel as error: cancel") << true << Reply::Cancel << false << before;
    QTest::newRow("cancel as error: failure") << true << Reply::Fail << false << before;
}

void TestPickers::result()
{
    QFETCH(bool, cancelError);
    QFETCH(Reply, reply);
    QFETCH(bool, returned);
    QFETCH(QString, nameAfter);
    Picker picker;
    picker.cancelFails = cancelError;
    picker.fileName = QStringLiteral("/old/a.gif");
    picker.filter = QStringLiteral("Gif(*.gif)|*.gif");
    queue(reply, QStringLiteral("/pics/b.gif"));
    QCOMPARE(picker.pickFile(nullptr), returned);
    QCOMPARE(picker.fileName, nameAfter);
    const auto asked = Pickers::takeAsked();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Pickers::Kind::File);
    QCOMPARE(asked[0].filter, picker.filter);
    // The request holds the name from before the pick, so the old path is expected even in rows
    // where the choice replaces it.
    QCOMPARE(asked[0].fileName, QStringLiteral("/old/a.gif"));
}

void TestPickers::fontKeepsFaceOnCancel()
{
    Picker picker;
    // Both replies are queued up front and used in order: the first pick gets the font, the second
    // the cancel.
    Pickers::setNextFont(QStringLiteral("Arial"));
    Pickers::setNextCancel();
    QVERIFY(picker.pickFont(nullptr));
    QCOMPARE(picker.fontName, QStringLiteral("Arial"));
    QVERIFY(picker.pickFont(nullptr));
    QCOMPARE(picker.fontName, QStringLiteral("Arial"));
    const auto asked = Pickers::takeAsked();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].kind, Pickers::Kind::Font);
    // The face chosen first is offered again as the preset of the second dialog.
    QCOMPARE(asked[1].fontName, QStringLiteral("Arial"));
}

void TestPickers::programPicker_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("chosen") << "Write.exe" << Reply::Choose << std::optional<QString>("/usr/bin/gedit");
    // A cancel and a failure both come back as an empty optional; the caller cannot tell them
    // apart.
    QTest::newRow("cancel fails") << "*.exe" << Reply::Cancel << std::optional<QString>();
    QTest::newRow("failure") << "Notepad.exe" << Reply::Fail << std::optional<QString>();
}

void TestPickers::programPicker()
{
    QFETCH(QString, preset);
    QFETCH(Reply, reply);
    QFETCH(std::optional<QString>, expected);
    queue(reply, QStringLiteral("/usr/bin/gedit"));
    QCOMPARE(browseForProgram(nullptr, preset), expected);
    const auto asked = Pickers::takeAsked();
    QCOMPARE(asked.size(), 1);
    // browseForProgram supplies the title and the filter itself; only the preset comes from the
    // caller, and it is passed on unchanged.
    QCOMPARE(asked[0].title, QStringLiteral("Set Editor Path"));
    QCOMPARE(asked[0].filter, QStringLiteral("Programs (*.exe)|*.exe"));
    QCOMPARE(asked[0].fileName, preset);
}

void TestPickers::realFileDialog()
{
    Pickers::setTestMode(false);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.gif"));
    const QString second = dir.filePath(QStringLiteral("b.gif"));
    // The files must exist for the dialog to select them; each is closed when its QFile leaves the
    // loop body.
    for (const QString &path : { first, second }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Picker picker;
    picker.fileName = first;
    picker.filter = QStringLiteral("Gif(*.gif)|*.gif|Jpg(*.jpg)|*.jpg");
    whenOpen<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->nameFilters(), toolkitFilters(picker.filter));
        QCOMPARE(dialog->selectedFiles(), QStringList { first });
        dialog->selectFile(second);
        // accept is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class and virtual dispatch does the rest.
        static_cast<QDialog *>(dialog)->accept(); // runs the file dialog's own accept
    });
    QVERIFY(picker.pickFile(nullptr));
    QCOMPARE(picker.fileName, second);
}

void TestPickers::realFileDialogCancel()
{
    Pickers::setTestMode(false);
    Picker picker;
    picker.fileName = QStringLiteral("*.exe");
    // Turns the reject below into a false result, while the preset stays in fileName even though
    // it is a pattern and not a file.
    picker.cancelFails = true;
    picker.title = QStringLiteral("Set Editor Path");
    whenOpen<QFileDialog>([](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Set Editor Path"));
        dialog->reject();
    });
    QVERIFY(!picker.pickFile(nullptr));
    QCOMPARE(picker.fileName, QStringLiteral("*.exe"));
}

void TestPickers::realFontDialog()
{
    Pickers::setTestMode(false);
    Picker picker;
    whenOpen<QFontDialog>([](QFontDialog *dialog) { dialog->reject(); });
    QVERIFY(picker.pickFont(nullptr));
    // A cancel on a fresh picker leaves the face empty and does not fill in the dialog's default.
    QCOMPARE(picker.fontName, QString());
    QString offered;
    whenOpen<QFontDialog>([&](QFontDialog *dialog) {
        // The default family depends on the system, so the test notes what the dialog offers and
        // expects exactly that after accept.
        offered = dialog->currentFont().family();
        dialog->accept();
    });
    QVERIFY(picker.pickFont(nullptr));
    QCOMPARE(picker.fontName, offered);
}

void TestPickers::realProgramDialogListsExecutables()
{
    Pickers::setTestMode(false);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("tool"));
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    for (const QString &path : { program, plain }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Only "tool" gets execute permission; that is what must separate it from notes.txt in the
    // list, as neither name ends in .exe.
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeUser));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    // The names the file list shows in the picker's folder.
    auto listed = [](QFileDialog *dialog) {
        QStringList names;
        auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        // Returned as a list entry so that a missing view shows up in the failed comparison;
        // QVERIFY cannot be used in a lambda that returns a value.
        if (!view)
            return QStringList { QStringLiteral("no file list") };
        // The model covers more than one folder, so rows are counted under the view's root, the
        // folder on display.
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names.append(view->model()->index(row, 0, root).data().toString());
        names.sort();
        return names;
    };
    whenOpen<QFileDialog>([&](QFileDialog *dialog) {
        // A failed check below leaves the lambda early; the picker must close all the same.
        auto closeAnyway = qScopeGuard([dialog] { dialog->reject(); });
        QCOMPARE(dialog->nameFilters(), QStringList({ "Programs (*)", "All files (*)" }));
        dialog->setDirectory(dir.path());
        // The dialog fills its list in the background, hence the retry. Folders stay listed beside
        // the executables so that the user can still move around.
        QTRY_COMPARE(listed(dialog), QStringList({ "folder", "tool" }));
        // The user picks the other entry from the list of file types.
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        // The box shows the description without its "(*)", unlike nameFilters above.
        QCOMPARE(types->itemText(0), QStringLiteral("Programs"));
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentText(), QStringLiteral("All files"));
        QTRY_COMPARE(listed(dialog), QStringList({ "folder", "notes.txt", "tool" }));
        // Going back must hide notes.txt again, which shows that the executable filter follows the
        // chosen entry and is not just set once at opening.
        QTest::keyClick(types, Qt::Key_Up);
        QTRY_COMPARE(listed(dialog), QStringList({ "folder", "tool" }));
        // and types the program's name over the preset one.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("tool"));
        // From here no check can leave early. Without the dismissal the guard would reject the
        // dialog after accept and turn the choice into a cancel.
        closeAnyway.dismiss();
        static_cast<QDialog *>(dialog)->accept();
    });
    // The bare name typed above is resolved against the folder set in the dialog, so the full path
    // comes back.
    QCOMPARE(browseForProgram(nullptr, QStringLiteral("Write.exe")), std::optional<QString>(program));
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
