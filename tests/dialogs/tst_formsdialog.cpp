// The form elements dialog through its widgets: what the buttons read, the
// error box, the option pairs, Max Length on leaving a size, and staying
// open after every click.

#include "dialogs/formsdialog.h"
#include "dialogtesting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Tavix;
using namespace Tavix::Testing;

// The forms dialog is filled in through its widgets and its buttons are clicked, and what reaches
// the fixture is compared as text. Unlike the image and font dialogs, it holds the paste object
// and delivers on each successful click while staying open, so one dialog can deliver several
// times. A failed check raises a message box and delivers nothing. Max Length depends on focus: it
// is recomputed when a size field is left, so some tests move the focus on purpose and others
// avoid moving it.
class TestFormsDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonsReadTheirFields_data();
    void buttonsReadTheirFields();
    void failedCheckChangesNothing();
    void optionPairsAreSeparate();
    void maxLengthOnLeavingASize_data();
    void maxLengthOnLeavingASize();
    void clickOnTextAreaAfterTypingARow();

private:
    QLineEdit *box(const QString &name) const { return child<QLineEdit>(m_dialog.get(), name); }
    QPushButton *button(const char *name) const { return child<QPushButton>(m_dialog.get(), QLatin1String(name)); }
    QRadioButton *option(const char *array, int index) const
    {
        // The buttons of a pair differ only by index, from which the helper builds the object
        // name.
        return child<QRadioButton>(m_dialog.get(), arrayMemberName(array, index));
    }

    std::unique_ptr<DeliveryFixture> m_fixture;
    QWidget m_owner;
    std::unique_ptr<FormsDialog> m_dialog;
};

void TestFormsDialog::init()
{
    m_fixture = std::make_unique<DeliveryFixture>();
    // The dialog works with the fixture's paste object, so the fixture has to exist first.
    m_dialog = std::make_unique<FormsDialog>(&m_owner, m_fixture->paste);
    QVERIFY(showActive(m_dialog.get()));
}

void TestFormsDialog::cleanup()
{
    // Reverse order of creation, so the paste object outlives the dialog that was given it.
    m_dialog.reset();
    m_fixture.reset();
}

// fieldsAndTexts alternates a field name and its text, and checked lists the boxes and options to
// click. Lines inside the delivered text are separated by a bare carriage return.
void TestFormsDialog::buttonsReadTheirFields_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("fieldsAndTexts");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text, worked example")
        << "cmdText"
        << QStringList { "txtFormCaption", "City", "txtTextName", "town", "txtTextSize", "20", "txtTextMax", "40" }
        << QStringList { "chkLineBreak" }
        << "City <input \rtype=\"text\"\rname=\"town\"\rsize=\"20\"\rmaxlength=\"40\">\r<p>";
    // With no caption, the blank that would separate it from the tag is still there.
    QTest::newRow("password") << "cmdText" << QStringList { "txtTextName", "n", "txtTextSize", "1", "txtTextMax", "2" }
                              << QStringList { "chkPassword" }
                              << " <input \rtype=\"password\"\rname=\"n\"\rsize=\"1\"\rmaxlength=\"2\">\r";
    // The caption follows the tag for radio buttons and check boxes but precedes it for text
    // fields. Choosing option 0 gives the value 0.
    QTest::newRow("radio, worked example")
        << "cmdradio" << QStringList { "txtradio", "color", "txtFormCaption", "Red" } << QStringList { "optRadio_0" }
        << "<input \rtype=\"radio\"\rname=\"color\"\rvalue=\"0\">\r Red";
    // Nothing is clicked, so the option checked at the start, index 1, supplies the value false.
    QTest::newRow("checkbox starts false") << "cmdCheckbox" << QStringList { "txtcheckbox", "ok" } << QStringList {}
                                           << "<input \rtype=\"checkbox\"\rname=\"ok\"\rvalue=\"false\">\r ";
    // Line Break is checked, yet no <p> follows: hidden fields ignore it, and so does the form row
    // below, while text and reset add it.
    QTest::newRow("hidden") << "cmdHidden" << QStringList { "txtHidden_0", "id", "txtHidden_1", "7" }
                            << QStringList { "chkLineBreak" }
                            << "<input \rtype=\"hidden\"\rname=\"id\"\rvalue=\"7\">\r";
    // Columns and rows are joined by a comma into one size. 200 is both the text set here and 40 *
    // 5, so a recomputation on leaving a field would not change the result.
    QTest::newRow("text area") << "cmdTextArea"
                               << QStringList { "txtTAName", "a", "txtTASizeCols", "40", "txtTASizeRows", "5",
                                      "txtTAMax", "200" }
                               << QStringList {}
                               << " <input \rtype=\"textarea\"\rname=\"a\"\rsize=\"40,5\"\rmaxlength=\"200\">\r";
    // The caption x is filled in but must not appear, because a submit button does not use it.
    QTest::newRow("submit") << "cmdSubmit" << QStringList { "txtSubmit", "Go", "txtFormCaption", "x" } << QStringList {}
                            << "<input \rtype=\"submit\"\rvalue=\"Go\">\r";
    QTest::newRow("reset") << "cmdReset" << QStringList { "txtReset", "No" } << QStringList { "chkLineBreak" }
                           << "<input \rtype=\"reset\"\rvalue=\"No\">\r<p>";
    QTest::newRow("form") << "cmdForms" << QStringList { "txtFormCaption", "x" } << QStringList { "chkLineBreak" }
                          << "<form>\r</form>\r";
}

void TestFormsDialog::buttonsReadTheirFields()
{
    QFETCH(QString, button);
    QFETCH(QStringList, fieldsAndTexts);
    QFETCH(QStringList, checked);
    QFETCH(QString, expected);
    // Steps by pairs; a name left over without a text would be skipped rather than read past the
    // end.
    for (qsizetype i = 0; i + 1 < fieldsAndTexts.size(); i += 2)
        box(fieldsAndTexts[i])->setText(fieldsAndTexts[i + 1]);
    // A click toggles a check box, so a name belongs in the list only if it starts unchecked.
    // QAbstractButton covers both check boxes and options.
    for (const QString &name : checked)
        QTest::mouseClick(child<QAbstractButton>(m_dialog.get(), name), Qt::LeftButton);
    // The fetched name hides the helper function of the same name, so the widget is looked up
    // directly. The second click proves that the first left the fields as they were.
    QTest::mouseClick(child<QPushButton>(m_dialog.get(), button), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(m_dialog.get(), button), Qt::LeftButton);
    QCOMPARE(m_fixture->texts(), QStringList({ expected, expected }));
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(m_dialog->isVisible());
}

void TestFormsDialog::failedCheckChangesNothing()
{
    // Two things are wrong at once, a missing name and a bad size. Only the name may be reported,
    // which fixes the order of the checks.
    box(QStringLiteral("txtTextSize"))->setText(QStringLiteral("abc"));
    box(QStringLiteral("txtTextName"))->setFocus(Qt::TabFocusReason);
    // click() leaves the focus alone, unlike a mouse press, so the focus check below can tell
    // whether the dialog itself moved it.
    button("cmdText")->click();
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Name required."));
    QCOMPARE(shown[0].caption, QStringLiteral("Forms Error"));
    QCOMPARE(shown[0].style, MessageBox::Critical);
    QVERIFY(m_fixture->delivery.calls.isEmpty());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(box(QStringLiteral("txtTextSize"))->text(), QStringLiteral("abc"));
    QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("txtTextName")));
    // The next check in order reports next.
    box(QStringLiteral("txtTextName"))->setText(QStringLiteral("n"));
    button("cmdText")->click();
    // value(0) gives a default entry when nothing was shown, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("Invalid size."));
}

void TestFormsDialog::optionPairsAreSeparate()
{
    QVERIFY(option("optCheckbox", 1)->isChecked());
    QVERIFY(option("optRadio", 1)->isChecked());
    // Qt treats radio buttons with the same parent as one exclusive group by default. Without
    // separate grouping, this click would clear the option chosen in the other pair.
    QTest::mouseClick(option("optCheckbox", 0), Qt::LeftButton);
    QVERIFY(option("optCheckbox", 0)->isChecked());
    QVERIFY(!option("optCheckbox", 1)->isChecked());
    QVERIFY(option("optRadio", 1)->isChecked());
    QVERIFY(!option("optRadio", 0)->isChecked());
}

void TestFormsDialog::maxLengthOnLeavingASize_data()
{
    QTest::addColumn<QString>("cols");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cols 40, rows 5") << "40"
                                     << "5"
                                     << "txtTASizeRows"
                                     << "200";
    // An empty field counts as zero: 40 * 0 = 0.
    QTest::newRow("rows empty") << "40"
                                << ""
                                << "txtTASizeCols"
                                << "0";
    // Each text counts as the number it begins with, and fractions are kept: 12 * 2.5 = 30.
    // Cutting 2.5 down to 2 would give 24.
    QTest::newRow("leading numbers") << "12 wide"
                                     << "2.5"
                                     << "txtTASizeCols"
                                     << "30";
}

void TestFormsDialog::maxLengthOnLeavingASize()
{
    QFETCH(QString, cols);
    QFETCH(QString, rows);
    QFETCH(QString, left);
    QFETCH(QString, expected);
    QLineEdit *max = box(QStringLiteral("txtTAMax"));
    // A value that no row expects, so a recomputation that fails to happen is noticed.
    max->setText(QStringLiteral("999"));
    box(QStringLiteral("txtTASizeCols"))->setText(cols);
    box(QStringLiteral("txtTASizeRows"))->setText(rows);
    QCOMPARE(max->text(), QStringLiteral("999")); // typing alone recomputes nothing
    // The size field has to receive the focus before it can lose it. The focus then goes to the
    // name field, which is not one of the two sizes.
    box(left)->setFocus(Qt::TabFocusReason);
    box(QStringLiteral("txtTAName"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(max->text(), expected);
}

void TestFormsDialog::clickOnTextAreaAfterTypingARow()
{
    box(QStringLiteral("txtTAName"))->setText(QStringLiteral("notes"));
    box(QStringLiteral("txtTASizeCols"))->setText(QStringLiteral("40"));
    box(QStringLiteral("txtTAMax"))->setText(QStringLiteral("999"));
    QLineEdit *rows = box(QStringLiteral("txtTASizeRows"));
    rows->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(rows, QStringLiteral("5"));
    // The press moves the focus off the rows field, which recomputes 40 * 5 = 200 before the
    // release builds the tag. Building first would deliver the old 999.
    QTest::mouseClick(button("cmdTextArea"), Qt::LeftButton);
    QCOMPARE(m_fixture->texts(),
        QStringList {
            QStringLiteral(" <input \rtype=\"textarea\"\rname=\"notes\"\rsize=\"40,5\"\rmaxlength=\"200\">\r") });
}

QTEST_MAIN(TestFormsDialog)
#include "tst_formsdialog.moc"
