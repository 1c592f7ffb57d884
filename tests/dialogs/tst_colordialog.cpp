// The colour palette: swatches, the mixing bars and their captions, the
// sample, and staying open after each delivery.

#include "dialogs/colordialog.h"
#include "dialogtesting.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using namespace Tavix;
using namespace Tavix::Testing;

// Works the colour palette with simulated clicks and keys, and compares its captions, its mix and
// the texts that the fixture recorded. A click on a swatch delivers that swatch's colour, and a
// click on the sample delivers the mix set by the three bars. Each test gets a new fixture and
// dialog, so the bars start at zero and no texts are left over. The dialog pastes through the
// fixture, which must therefore be made first and dropped last.
class TestColorDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void atOpening();
    void swatches_data();
    void swatches();
    void mixing_data();
    void mixing();
    void draggedThumbCountsWhereLetGo();
    void swatchLeavesTheMix();
    void failedDeliveryKeepsItOpen();

private:
    // Index 0 is red, 1 green and 2 blue, here and in caption. An unknown name gives a null
    // pointer, which the callers do not check.
    QScrollBar *bar(int index) const { return child<QScrollBar>(m_dialog.get(), arrayMemberName("hsbColor", index)); }
    // The three captions share the base name lblRed, whatever their colour: index 1 reads the
    // green one.
    QString caption(int index) const { return child<QLabel>(m_dialog.get(), arrayMemberName("lblRed", index))->text(); }
    QWidget *sample() const { return child<QWidget>(m_dialog.get(), QStringLiteral("lblRGB")); }

    std::unique_ptr<DeliveryFixture> m_fixture;
    QWidget m_owner;
    // Declared last and so destroyed first, before the owner and the fixture it was given.
    std::unique_ptr<ColorDialog> m_dialog;
};

void TestColorDialog::init()
{
    m_fixture = std::make_unique<DeliveryFixture>();
    m_dialog = std::make_unique<ColorDialog>(&m_owner, m_fixture->paste);
    // Without an active window the bars would not get the focus that the key tests rely on.
    QVERIFY(showActive(m_dialog.get()));
}

void TestColorDialog::cleanup()
{
    m_dialog.reset();
    m_fixture.reset();
}

void TestColorDialog::atOpening()
{
    QCOMPARE(caption(0), QStringLiteral("Red 00H"));
    QCOMPARE(caption(1), QStringLiteral("Green 00H"));
    QCOMPARE(caption(2), QStringLiteral("Blue 00H"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(bar(i)->minimum(), 0);
        QCOMPARE(bar(i)->maximum(), 255);
        QCOMPARE(bar(i)->pageStep(), 5);
        QCOMPARE(bar(i)->singleStep(), 1);
    }
    QTest::mouseClick(sample(), Qt::LeftButton);
    QCOMPARE(m_fixture->texts(), QStringList { QStringLiteral("#000000") });
    QVERIFY(m_dialog->isVisible());
}

void TestColorDialog::swatches_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("4") << 4 << "#800000";
    QTest::newRow("7") << 7 << "#C0C0C0";
    QTest::newRow("8") << 8 << "#808080";
    QTest::newRow("12") << 12 << "#FF0000";
}

void TestColorDialog::swatches()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QWidget *swatch = child<QWidget>(m_dialog.get(), arrayMemberName("lblColor", index));
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The second click shows that the first delivery left the dialog open and working.
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(m_fixture->texts(), QStringList({ text, text }));
    QVERIFY(m_dialog->isVisible());
}

void TestColorDialog::mixing_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mix");
    QTest::newRow("red arrow") << 0 << QList<int> { Qt::Key_Right } << "Red 01H"
                               << "#010000";
    // Two page steps of 5 make 10, which is 0A in hexadecimal.
    QTest::newRow("green page") << 1 << QList<int> { Qt::Key_PageDown, Qt::Key_PageDown } << "Green 0AH"
                                << "#000A00";
    // End goes to the maximum, 255, which is FF.
    QTest::newRow("blue to the end") << 2 << QList<int> { Qt::Key_End } << "Blue FFH"
                                     << "#0000FF";
}

void TestColorDialog::mixing()
{
    QFETCH(int, index);
    QFETCH(QList<int>, keys);
    QFETCH(QString, caption);
    QFETCH(QString, mix);
    bar(index)->setFocus(Qt::TabFocusReason);
    for (int key : keys)
        QTest::keyClick(bar(index), Qt::Key(key));
    QCOMPARE(this->caption(index), caption);
    QCOMPARE(m_dialog->GetHex(), mix);
    QTest::mouseClick(sample(), Qt::LeftButton);
    QCOMPARE(m_fixture->texts(), QStringList { mix });
    // A click on the track beside the thumb is one page step.
    QScrollBar *red = bar(0);
    // Read first because the rows differ: red is at 1 after the red row and at 0 after the others,
    // so the click must lead to 6 or 5.
    const int before = red->value();
    // Three quarters along the bar is well to the right of the thumb, which sits near the left end
    // at such low values.
    QTest::mouseClick(red, Qt::LeftButton, {}, QPoint(red->width() * 3 / 4, red->height() / 2));
    QCOMPARE(red->value(), before + 5);
}

void TestColorDialog::draggedThumbCountsWhereLetGo()
{
    QScrollBar *red = bar(0);
    // Stands for a thumb held by the mouse. Until it is let go, the caption and the mix keep the
    // value from before the drag; then 200 shows as C8.
    red->setSliderDown(true);
    red->setSliderPosition(200);
    QCOMPARE(caption(0), QStringLiteral("Red 00H"));
    QCOMPARE(m_dialog->GetHex(), QStringLiteral("#000000"));
    red->setSliderDown(false);
    QCOMPARE(caption(0), QStringLiteral("Red C8H"));
    QCOMPARE(m_dialog->GetHex(), QStringLiteral("#C80000"));
}

void TestColorDialog::swatchLeavesTheMix()
{
    bar(0)->setValue(255);
    bar(1)->setValue(128);
    // The swatch delivers its own colour, #000080, and leaves the bars alone. The sample then
    // still gives 255 and 128, that is #FF8000.
    QTest::mouseClick(child<QWidget>(m_dialog.get(), QStringLiteral("lblColor_1")), Qt::LeftButton);
    QCOMPARE(bar(0)->value(), 255);
    QCOMPARE(caption(1), QStringLiteral("Green 80H"));
    QTest::mouseClick(sample(), Qt::LeftButton);
    QCOMPARE(m_fixture->texts(), QStringList({ QStringLiteral("#000080"), QStringLiteral("#FF8000") }));
}

void TestColorDialog::failedDeliveryKeepsItOpen()
{
    // With no title PasteTag refuses the text, which makes the delivery fail without any backend
    // error.
    m_fixture->title.clear();
    bar(2)->setValue(10);
    QTest::mouseClick(sample(), Qt::LeftButton);
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("Need application title."));
    QVERIFY(m_dialog->isVisible());
    // The mix survives the failure, so the user can correct the title and click again.
    QCOMPARE(bar(2)->value(), 10);
    // Close is the way out.
    QTest::mouseClick(child<QPushButton>(m_dialog.get(), QStringLiteral("cmdClose")), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
}

QTEST_MAIN(TestColorDialog)
#include "tst_colordialog.moc"
