// The font dialog: the two modes, the size slider's steps, the face check,
// the picker, and delivery after the dialog has gone.

#include "common/programvalues.h"
#include "dialogs/fonttag.h"
#include "dialogs/fontdialog.h"
#include "dialogs/opendialogs.h"
#include "dialogtesting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>

using namespace Tavix;
using namespace Tavix::Testing;

// A font dialog is driven by keys and clicks, and the tag it builds, the message boxes it raises
// and the pickers it opens are then read back. Face, slider and colour box flow into builtTag()
// when OK is accepted; a refused OK leaves it empty. init opens a dialog in Font mode, modes()
// replaces it with one in the row's mode, and the last test drops it and goes through
// showFontDialog to watch the delivery. Message boxes and picker requests are recorded, and the
// take calls collect what has gathered so far.
class TestFontDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void sliderSteps_data();
    void sliderSteps();
    void trackClickStepsTowardTheClick();
    void emptyFaceIsRefused();
    void browseTakesTheChosenFaceOnly();
    void deliveredAfterTheDialogIsGone();

private:
    // These helpers look the widget up on each call instead of caching it, so they keep working
    // when modes() swaps the dialog.
    QSlider *slider() const { return child<QSlider>(m_dialog.get(), QStringLiteral("sldSize")); }
    QLineEdit *face() const { return child<QLineEdit>(m_dialog.get(), QStringLiteral("txtFont")); }
    QPushButton *button(const char *name) const { return child<QPushButton>(m_dialog.get(), QLatin1String(name)); }

    std::unique_ptr<DeliveryFixture> m_fixture;
    QWidget m_owner;
    // Declared after the owner and so destroyed before it. The other way round, the owner would
    // delete a child that this pointer still holds.
    std::unique_ptr<FontDialog> m_dialog;
};

void TestFontDialog::init()
{
    m_fixture = std::make_unique<DeliveryFixture>();
    m_dialog = std::make_unique<FontDialog>(&m_owner, FontMode::Font);
    // The key tests rely on focus, which needs an active window.
    QVERIFY(showActive(m_dialog.get()));
}

void TestFontDialog::cleanup()
{
    m_dialog.reset();
    m_fixture.reset();
}

// The spacing is part of the expected text: three blanks before face without colour, and color=
// with no value when the box is checked. BASEFONT has no end tag.
void TestFontDialog::modes_data()
{
    QTest::addColumn<FontMode>("mode");
    QTest::addColumn<bool>("color");
    QTest::addColumn<QString>("expected");
    QTest::newRow("FONT") << FontMode::Font << false << "<font   face=\"Arial\" size=3></font>";
    QTest::newRow("BASEFONT with colour") << FontMode::BaseFont << true << "<basefont color= face=\"Arial\" size=3>";
}

void TestFontDialog::modes()
{
    QFETCH(FontMode, mode);
    QFETCH(bool, color);
    QFETCH(QString, expected);
    // The new dialog is built before the assignment destroys the one from init, so for a moment
    // the owner has both.
    m_dialog = std::make_unique<FontDialog>(&m_owner, mode);
    QVERIFY(showActive(m_dialog.get()));
    QTest::keyClicks(face(), QStringLiteral("Arial"));
    slider()->setFocus(Qt::TabFocusReason);
    // The slider starts at 1, so two steps to the right give the size=3 of both rows.
    QTest::keyClick(slider(), Qt::Key_Right);
    QTest::keyClick(slider(), Qt::Key_Right);
    child<QCheckBox>(m_dialog.get(), QStringLiteral("chkColor"))->setChecked(color);
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    // Accepting hides the dialog but does not destroy it, so the tag can still be read.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->builtTag(), expected);
}

void TestFontDialog::sliderSteps_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    QTest::newRow("starts at 1") << QList<int> {} << 1;
    QTest::newRow("right arrow") << QList<int> { Qt::Key_Right } << 2;
    // 1 goes to 2, then 3, then back to 2. A larger page step would run into the ends of the range
    // and finish elsewhere.
    QTest::newRow("page keys move one") << QList<int> { Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown } << 2;
    // Round brackets matter: this is nine copies of one key, where braces would make a list of two
    // numbers. Nine steps from 1 would reach 10, so the value has to stop at 7.
    QTest::newRow("stops at 7") << QList<int>(9, Qt::Key_Right) << 7;
    QTest::newRow("stops at 1") << QList<int> { Qt::Key_Right, Qt::Key_Left, Qt::Key_Left } << 1;
}

void TestFontDialog::sliderSteps()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    slider()->setFocus(Qt::TabFocusReason);
    for (int key : keys)
        QTest::keyClick(slider(), Qt::Key(key));
    QCOMPARE(slider()->value(), expected);
    QCOMPARE(slider()->minimum(), 1);
    QCOMPARE(slider()->maximum(), 7);
}

void TestFontDialog::trackClickStepsTowardTheClick()
{
    QSlider *s1 = slider();
    // Three pixels inside the right edge, so with the handle near the left end the click lands on
    // the bare track. A slider that jumped to the click would go to a high value instead of 2.
    const QPoint farRight(s1->width() - 3, s1->height() / 2);
    QTest::mouseClick(s1, Qt::LeftButton, {}, farRight);
    QCOMPARE(s1->value(), 2);
    QTest::mouseClick(s1, Qt::LeftButton, {}, farRight);
    QCOMPARE(s1->value(), 3);
    // The handle now stands at 3, so a click by the left edge falls below it and takes one step
    // back.
    QTest::mouseClick(s1, Qt::LeftButton, {}, QPoint(2, s1->height() / 2));
    QCOMPARE(s1->value(), 2);
}

void TestFontDialog::emptyFaceIsRefused()
{
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    // Taking the list also empties it, so the later part of a test sees only newer boxes.
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Must select font."));
    QCOMPARE(shown[0].caption, QStringLiteral("Font Error"));
    QCOMPARE(shown[0].style, MessageBox::Critical);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_dialog->builtTag().isEmpty());
    // Blanks are a face.
    QTest::keyClicks(face(), QStringLiteral("  "));
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    // The expected tag comes from buildFontTag, so this checks what the dialog hands over: two
    // blanks kept untrimmed and the starting size of 1.
    QCOMPARE(m_dialog->builtTag(), buildFontTag(FontMode::Font, QStringLiteral("  "), 1, false));
}

void TestFontDialog::browseTakesTheChosenFaceOnly()
{
    // The outcome of the next picker is set before the click that opens it.
    Pickers::setNextFont(QStringLiteral("DejaVu Sans"));
    QTest::mouseClick(button("cmdBrowse"), Qt::LeftButton);
    QCOMPARE(face()->text(), QStringLiteral("DejaVu Sans"));
    // A cancel leaves what the user typed.
    face()->setText(QStringLiteral("Typed"));
    Pickers::setNextCancel();
    QTest::mouseClick(button("cmdBrowse"), Qt::LeftButton);
    QCOMPARE(face()->text(), QStringLiteral("Typed"));
    Pickers::setNextFailure();
    face()->setText(QStringLiteral("Typed"));
    QTest::mouseClick(button("cmdBrowse"), Qt::LeftButton);
    QCOMPARE(face()->text(), QStringLiteral("Typed"));
    // Cancelled and failed openings are recorded as well, hence three entries for three clicks.
    const auto asked = Pickers::takeAsked();
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked[0].kind, Pickers::Kind::Font);
    // The field read Typed at this point, yet the picker opened with the face chosen before: it
    // starts from its own last choice and not from the field.
    QCOMPARE(asked[1].fontName, QStringLiteral("DejaVu Sans"));
}

void TestFontDialog::deliveredAfterTheDialogIsGone()
{
    // The probe below searches a local owner, so only the dialog opened by showFontDialog can be
    // found there.
    m_dialog.reset();
    QWidget owner;
    // Starts as true so that the test fails if the title callback is not called at all.
    bool dialogAliveAtDelivery = true;
    const PasteTag paste(
        [&] {
            // The title is asked for during delivery, which makes this callback the place to see
            // whether the dialog still exists.
            dialogAliveAtDelivery = owner.findChild<FontDialog *>() != nullptr;
            return m_fixture->title;
        },
        nullptr, m_fixture->queue);
    whenModalOpens([](QWidget *modal) {
        child<QLineEdit>(modal, QStringLiteral("txtFont"))->setText(QStringLiteral("Arial"));
        QTest::mouseClick(child<QPushButton>(modal, QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    showFontDialog(&owner, paste, FontMode::BaseFont);
    QCOMPARE(m_fixture->texts(), QStringList { buildFontTag(FontMode::BaseFont, QStringLiteral("Arial"), 1, false) });
    QVERIFY(!dialogAliveAtDelivery);

    // Cancel delivers nothing, not even the title check.
    whenModalOpens([](QWidget *modal) {
        QTest::mouseClick(child<QPushButton>(modal, QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    // The callback reads this title when called, so any title check made after Cancel would meet
    // an empty one. The count below stays at the single call from the first half.
    m_fixture->title.clear();
    showFontDialog(&owner, paste, FontMode::BaseFont);
    QCOMPARE(m_fixture->delivery.calls.size(), 1);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

QTEST_MAIN(TestFontDialog)
#include "tst_fontdialog.moc"
