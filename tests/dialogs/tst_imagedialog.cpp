// The image dialog: field checks, Loop against Infinite, the pickers, and
// delivery after the dialog has gone.

#include "common/programvalues.h"
#include "dialogs/imagedialog.h"
#include "dialogs/opendialogs.h"
#include "dialogtesting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Tavix;
using namespace Tavix::Testing;

// The image dialog is filled in by keys, clicks and direct text, and its tag, messages and picker
// requests are checked. Fields flow into builtTag() when OK is accepted; the dialog delivers
// nothing itself, and showImageDialog does that after the dialog is gone. Number checks run on
// focus loss for width, border and loop but on each change for height, so moving the focus is a
// real step in these tests. A click that causes a failed check is lost, and Loop and Infinite
// switch each other off.
class TestImageDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fieldChecks_data();
    void fieldChecks();
    void loopAgainstInfinite();
    void okBuildsFromFields();
    void clickThatLeftABadFieldIsDropped();
    void browseSharesOnePicker();
    void cancelDeliversNothing();
    void deliveredAfterTheDialogIsGone();

private:
    QLineEdit *box(const char *name) const { return child<QLineEdit>(m_dialog.get(), QLatin1String(name)); }
    QCheckBox *check(const char *name) const { return child<QCheckBox>(m_dialog.get(), QLatin1String(name)); }
    QPushButton *button(const char *name) const { return child<QPushButton>(m_dialog.get(), QLatin1String(name)); }
    // Types into a field that holds the focus, then gives the focus away.
    void typeAndLeave(QLineEdit *field, const QString &text, QWidget *next);

    std::unique_ptr<DeliveryFixture> m_fixture;
    QWidget m_owner;
    std::unique_ptr<ImageDialog> m_dialog;
};

void TestImageDialog::init()
{
    m_fixture = std::make_unique<DeliveryFixture>();
    m_dialog = std::make_unique<ImageDialog>(&m_owner);
    QVERIFY(showActive(m_dialog.get()));
}

void TestImageDialog::cleanup()
{
    // The dialog goes while its owner is still alive, so the owner has no child left to delete.
    m_dialog.reset();
    m_fixture.reset();
}

// The last step triggers the checks made on focus loss. Empty text sends no keys, which leaves a
// plain visit to the field.
void TestImageDialog::typeAndLeave(QLineEdit *field, const QString &text, QWidget *next)
{
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, text);
    next->setFocus(Qt::TabFocusReason);
}

void TestImageDialog::fieldChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("textAfter");
    const QString width = QStringLiteral("Width must be a number.");
    const QString height = QStringLiteral("Height must be a number.");
    QTest::newRow("width abc") << "txtWidth"
                               << "abc" << true << QStringList { width } << "";
    // The same text as the row above without leaving: no message yet, and the text stays.
    QTest::newRow("width kept until it loses the focus") << "txtWidth"
                                                         << "abc" << false << QStringList {} << "abc";
    QTest::newRow("width -5") << "txtWidth"
                              << "-5" << true << QStringList {} << "-5";
    // Blanks around the number are accepted and are not trimmed from the field.
    QTest::newRow("width 2.5 with blanks") << "txtWidth"
                                           << " 2.5 " << true << QStringList {} << " 2.5 ";
    // Exponent notation is refused, although common number parsers would read it as 1000.
    QTest::newRow("border 1e3") << "txtBorder"
                                << "1e3" << true << QStringList { "Border must be a number." } << "";
    QTest::newRow("loop 2x") << "txtLoop"
                             << "2x" << true << QStringList { "Loop amount must be a number." } << "";
    // The minus sign alone is not a number, so the field is emptied with one message; the 5 then
    // lands in an empty field and stands.
    QTest::newRow("height -5: the lone sign fails at once") << "txtHeight"
                                                            << "-5" << false << QStringList { height } << "5";
    // The 1 passes by itself, then 1a fails and the whole field is emptied, not just the letter.
    QTest::newRow("height 1a empties at the letter") << "txtHeight"
                                                     << "1a" << false << QStringList { height } << "";
    QTest::newRow("height 12") << "txtHeight"
                               << "12" << false << QStringList {} << "12";
}

void TestImageDialog::fieldChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    QFETCH(QStringList, messages);
    QFETCH(QString, textAfter);
    // The Latin-1 copy is a temporary that lasts to the end of this statement, long enough for the
    // lookup.
    QLineEdit *target = box(field.toLatin1().constData());
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(target, typed);
    if (leave)
        box("txtAlt")->setFocus(Qt::TabFocusReason);
    QStringList shown;
    for (const auto &box : MessageBox::takeShown()) {
        QCOMPARE(box.caption, ApplicationTitle);
        QCOMPARE(box.style, MessageBox::Critical);
        shown.append(box.text);
    }
    // Comparing whole lists checks the number of messages as well as their text, so a check that
    // fired twice would fail.
    QCOMPARE(shown, messages);
    QCOMPARE(target->text(), textAfter);
}

void TestImageDialog::loopAgainstInfinite()
{
    check("chkLoop")->setChecked(true);
    typeAndLeave(box("txtLoop"), QStringLiteral("3"), box("txtAlt"));
    // Leaving the field with a count in it is what clears Infinite; the check box itself was not
    // touched.
    QVERIFY(!check("chkLoop")->isChecked());
    QCOMPARE(box("txtLoop")->text(), QStringLiteral("3"));
    QVERIFY(m_dialog->builtTag().isEmpty());
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    // The blank after the 3 keeps a longer number such as 30 from matching.
    QVERIFY(m_dialog->builtTag().contains(QStringLiteral("Loop=3 ")));
    QVERIFY(!m_dialog->builtTag().contains(QStringLiteral("Infinite")));

    // Checking Infinite afterwards empties the count again.
    QTest::mouseClick(check("chkLoop"), Qt::LeftButton);
    QVERIFY(check("chkLoop")->isChecked());
    QCOMPARE(box("txtLoop")->text(), QString());
    // Leaving an empty Loop changes nothing.
    typeAndLeave(box("txtLoop"), QString(), box("txtAlt"));
    QVERIFY(check("chkLoop")->isChecked());
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestImageDialog::okBuildsFromFields()
{
    box("txtDynsrc")->setText(QStringLiteral("clip.avi"));
    check("chkControls")->setChecked(true);
    box("txtSrc")->setText(QStringLiteral("a.gif"));
    check("chkIsmap")->setChecked(true);
    box("txtUsemap")->setText(QStringLiteral("#m"));
    box("txtBorder")->setText(QStringLiteral("1"));
    box("txtWidth")->setText(QStringLiteral("2"));
    box("txtHeight")->setText(QStringLiteral("3"));
    box("txtLoop")->setText(QStringLiteral("4"));
    box("txtAlt")->setText(QStringLiteral("say \"hi\""));
    // Index 2 gives Bottom, which differs from the starting choice of Top.
    QTest::mouseClick(child<QRadioButton>(m_dialog.get(), QStringLiteral("optAlign_2")), Qt::LeftButton);
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // Attributes come in a fixed order, the check boxes turn into bare words, and the quotes typed
    // into Alt appear as typed.
    QCOMPARE(m_dialog->builtTag(),
        QStringLiteral("<img dynsrc=\"clip.avi\" CONTROLS Src=\"a.gif\" ISMAP UseMap=\"#m\" Border=1 Width=2 Height=3 "
                       "Loop=4 Alt=\"say \"hi\"\" Align=Bottom >"));
    QVERIFY(m_fixture->delivery.calls.isEmpty()); // the opener delivers
}

void TestImageDialog::clickThatLeftABadFieldIsDropped()
{
    box("txtWidth")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box("txtWidth"), QStringLiteral("abc"));
    // The press takes the focus from the width field, whose check fails and shows a message. The
    // rest of that click must not count as OK.
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    QCOMPARE(MessageBox::takeShown().size(), 1);
    QCOMPARE(box("txtWidth")->text(), QString());
    QVERIFY(m_dialog->isVisible());
    // A press cut short by the message could leave the button drawn as held down.
    QVERIFY(!button("cmdOK")->isDown());
    // The next click is an ordinary one.
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // Empty fields leave no attribute behind. Only the alignment remains, because one option is
    // chosen from the start.
    QCOMPARE(m_dialog->builtTag(), QStringLiteral("<img Align=Top >"));
}

void TestImageDialog::browseSharesOnePicker()
{
    Pickers::setNextFile(QStringLiteral("/videos/intro.avi"));
    QTest::mouseClick(button("cmdBrowseVideo"), Qt::LeftButton);
    QCOMPARE(box("txtDynsrc")->text(), QStringLiteral("/videos/intro.avi"));
    // The Src button opens with the name the Dynsrc button left; a cancel
    // leaves what the user typed.
    box("txtSrc")->setText(QStringLiteral("typed.gif"));
    Pickers::setNextCancel();
    QTest::mouseClick(button("cmdBrowseImage"), Qt::LeftButton);
    QCOMPARE(box("txtSrc")->text(), QStringLiteral("typed.gif"));
    // So does a failure.
    Pickers::setNextFailure();
    // Nothing was picked since the video, so this opening must not write that name into Src
    // either.
    QTest::mouseClick(button("cmdBrowseImage"), Qt::LeftButton);
    QCOMPARE(box("txtSrc")->text(), QStringLiteral("typed.gif"));

    const auto asked = Pickers::takeAsked();
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked[0].filter, QStringLiteral("Video(*.avi)|*.avi"));
    QCOMPARE(asked[0].fileName, QString());
    // Each filter pairs a label with a pattern, and two such pairs are joined in one string.
    QCOMPARE(asked[1].filter, QStringLiteral("Gif(*.gif)|*.gif|Jpg(*.jpg)|*.jpg"));
    // Src held typed.gif at that moment, so the name came from the shared picker and not from the
    // field.
    QCOMPARE(asked[1].fileName, QStringLiteral("/videos/intro.avi"));
    QCOMPARE(asked[0].title, QString());

    // A new opening has a new picker, whose empty name a cancel does not copy.
    ImageDialog again(&m_owner);
    child<QLineEdit>(&again, QStringLiteral("txtSrc"))->setText(QStringLiteral("mine.gif"));
    Pickers::setNextCancel();
    QTest::mouseClick(child<QPushButton>(&again, QStringLiteral("cmdBrowseImage")), Qt::LeftButton);
    QCOMPARE(Pickers::takeAsked().value(0).fileName, QString());
    QCOMPARE(child<QLineEdit>(&again, QStringLiteral("txtSrc"))->text(), QStringLiteral("mine.gif"));
}

void TestImageDialog::cancelDeliversNothing()
{
    box("txtAlt")->setText(QStringLiteral("x"));
    QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    // Alt was filled in, yet there is no tag: filling in fields does not build one.
    QVERIFY(m_dialog->builtTag().isEmpty());
}

void TestImageDialog::deliveredAfterTheDialogIsGone()
{
    // Nothing from init may remain, so that the dialog under test is the one showImageDialog
    // opens.
    m_dialog.reset();
    QWidget owner;
    // True until the title callback says otherwise, so a delivery that never asks for the title
    // fails the test.
    bool dialogAliveAtDelivery = true;
    const PasteTag paste(
        [&] {
            dialogAliveAtDelivery = owner.findChild<ImageDialog *>() != nullptr;
            return QStringLiteral("Editor");
        },
        nullptr, m_fixture->queue);
    // Set up beforehand because showImageDialog returns only after the dialog has closed.
    whenModalOpens([](QWidget *modal) {
        child<QLineEdit>(modal, QStringLiteral("txtSrc"))->setText(QStringLiteral("a.gif"));
        QTest::mouseClick(child<QPushButton>(modal, QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    showImageDialog(&owner, paste);
    // Only Src was filled in, so the tag holds that and the starting alignment.
    QCOMPARE(m_fixture->texts(), QStringList { QStringLiteral("<img Src=\"a.gif\" Align=Top >") });
    QVERIFY(!dialogAliveAtDelivery);
}

QTEST_MAIN(TestImageDialog)
#include "tst_imagedialog.moc"
