// What the four tag dialogs share: their window, places, keyboard order,
// keys that do nothing, and being opened fresh and modally by the main
// window.

#include "app/mainwindow.h"
#include "common/centerwindow.h"
#include "common/twips.h"
#include "dialogs/fontdialog.h"
#include "dialogs/colordialog.h"
#include "dialogs/formsdialog.h"
#include "dialogs/imagedialog.h"
#include "dialogtesting.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Tavix;
using namespace Tavix::Testing;

namespace {

// Rows of data put the four dialogs through the same checks: a row names a Kind, makeDialog turns
// it into a fresh dialog, and the test compares that dialog with the rest of the row. A new
// DeliveryFixture is made before each row and dropped after it, so recorded deliveries do not
// carry over, while one owner widget is the parent throughout. openedFromMainWindow takes another
// path: it clicks buttons in a real MainWindow and inspects the dialog from a callback that runs
// while the dialog is open. That callback has to be registered before the click.
enum class Kind { Image, Font, Color, Forms };

// The caller owns the dialog although it also has a parent. Destroying it first takes it off the
// owner's child list, so it is not deleted twice. Only the colour and forms dialogs take the paste
// object; the image and font dialogs just build a tag, which their opener delivers.
std::unique_ptr<QDialog> makeDialog(Kind kind, QWidget *owner, const PasteTag &paste)
{
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // Kind without a case.
    switch (kind) {
    case Kind::Image: return std::make_unique<ImageDialog>(owner);
    case Kind::Font: return std::make_unique<FontDialog>(owner, FontMode::Font);
    case Kind::Color: return std::make_unique<ColorDialog>(owner, paste);
    case Kind::Forms: return std::make_unique<FormsDialog>(owner, paste);
    }
    return {};
}

} // namespace

// addColumn and QFETCH carry Kind values through Qt's metatype system, which needs this
// declaration. The macro specialises a Qt template, so it stands at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestDialogWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, not just around each test function.
    void init() { m_fixture = std::make_unique<DeliveryFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void window_data();
    void window();
    void places_data();
    void places();
    void focusOrder_data();
    void focusOrder();
    void keysDoNothing_data();
    void keysDoNothing();
    void openedFromMainWindow_data();
    void openedFromMainWindow();

private:
    std::unique_ptr<DeliveryFixture> m_fixture;
    // A widget can be a plain member here because QTEST_MAIN creates the application before the
    // test object. It is not shown; it serves as the parent that window() expects to find.
    QWidget m_owner;
};

// Sizes are in twips, 1440 to the inch. At 96 dots per inch that is 15 to a pixel, so 5850 by 4410
// would come to 390 by 294.
void TestDialogWindows::window_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("twips");
    QTest::newRow("image") << Kind::Image << "frmImage"
                           << "Image" << QSize(5850, 4410);
    QTest::newRow("font") << Kind::Font << "frmFont"
                          << "Select Font" << QSize(5760, 1680);
    QTest::newRow("colour") << Kind::Color << "frmHexColor"
                            << "Color Palette" << QSize(7695, 1695);
    QTest::newRow("forms") << Kind::Forms << "frmHtmlForm"
                           << "Form Tags" << QSize(6720, 6390);
}

void TestDialogWindows::window()
{
    QFETCH(Kind, kind);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QSize, twips);
    auto dialog = makeDialog(kind, &m_owner, m_fixture->paste);
    QCOMPARE(dialog->objectName(), name);
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->parentWidget(), &m_owner);
    // The expected size goes through the Twips helper with the dialog as argument, so no pixel
    // count is fixed in the table.
    const QSize pixels = Twips::pixelSize(dialog.get(), twips.width(), twips.height());
    QCOMPARE(dialog->size(), pixels);
    // Minimum and maximum both equal to the size mean that the user cannot resize the window.
    QCOMPARE(dialog->minimumSize(), pixels);
    QCOMPARE(dialog->maximumSize(), pixels);
    const Qt::WindowFlags flags = dialog->windowFlags();
    // The mask strips the hint bits and leaves the window type; comparing the whole flags would
    // fail on any hint.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The two hints are joined first, so either one being set fails the check.
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Centred while being built: centring again moves nothing.
    const QPoint placed = dialog->pos();
    centerWindow(dialog.get());
    QCOMPARE(dialog->pos(), placed);
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        // Qt makes push buttons inside a dialog auto-default unless told otherwise, and Enter in a
        // field would then click one. keysDoNothing depends on this being off.
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));
    }
}

// The rows pick out some controls of each dialog rather than the full set. For evenly spaced
// groups they take the ends, which also pins down the spacing.
void TestDialogWindows::places_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twips"); // left, top, width, height
    QTest::addColumn<QString>("caption");
    // The control name serves as both lookup key and row name. A row that leaves the caption out
    // gets an empty one, and places() then skips the text comparison.
    auto row = [](Kind kind, const char *control, int l, int t, int w, int h, const char *caption = "") {
        QTest::addRow("%s", control) << kind << QString::fromLatin1(control) << QRect(l, t, w, h)
                                     << QString::fromLatin1(caption);
    };
    row(Kind::Image, "txtDynsrc", 1080, 120, 2295, 315);
    row(Kind::Image, "cmdBrowseVideo", 3480, 120, 855, 315, "Browse");
    row(Kind::Image, "chkControls", 1080, 480, 2295, 255, "Dynsrc Controls");
    row(Kind::Image, "cmdBrowseImage", 3480, 840, 855, 315, "Browse");
    row(Kind::Image, "chkIsmap", 1080, 1200, 2295, 255, "IsMap");
    row(Kind::Image, "txtHeight", 1080, 2820, 2295, 315);
    row(Kind::Image, "chkLoop", 3480, 3300, 1395, 255, "Infinite");
    row(Kind::Image, "txtAlt", 1080, 3660, 2295, 315);
    row(Kind::Image, "optAlign_0", 1080, 4080, 915, 195, "Top");
    row(Kind::Image, "optAlign_1", 2100, 4080, 915, 195, "Middle");
    row(Kind::Image, "optAlign_2", 3120, 4080, 915, 195, "Bottom");
    row(Kind::Image, "cmdOK", 4860, 180, 855, 315, "&OK");
    row(Kind::Image, "cmdCancel", 4860, 540, 855, 315, "&Cancel");
    row(Kind::Font, "lblFontName", 180, 120, 915, 255, "Font Name");
    row(Kind::Font, "txtFont", 1200, 120, 2295, 315);
    row(Kind::Font, "cmdBrowse", 3600, 120, 855, 315, "&Browse");
    row(Kind::Font, "cmdOK", 4800, 120, 855, 315, "&OK");
    row(Kind::Font, "cmdCancel", 4800, 480, 855, 315, "&Cancel");
    row(Kind::Font, "lblFontSize", 60, 540, 3135, 255, "Font Size");
    row(Kind::Font, "sldSize", 60, 900, 3135, 375);
    row(Kind::Font, "chkColor", 3540, 900, 915, 195, "Color");
    row(Kind::Color, "lblColor_0", 60, 120, 795, 315);
    // Columns are 840 apart and 795 wide, leaving a gap of 45. Index 7 starts at 60 + 840 * 7 =
    // 5940 and index 8 is back at 60 one row down, so sixteen labels fill two rows of eight.
    row(Kind::Color, "lblColor_7", 60 + 840 * 7, 120, 795, 315);
    row(Kind::Color, "lblColor_8", 60, 480, 795, 315);
    row(Kind::Color, "lblColor_15", 60 + 840 * 7, 480, 795, 315);
    row(Kind::Color, "lblRed_0", 60, 900, 1515, 195, "Red 00H");
    // The object name says red but the caption is the blue one: the names are lookup keys with an
    // index. Rows are 240 apart, which puts index 2 at 900 + 480 = 1380.
    row(Kind::Color, "lblRed_2", 60, 1380, 1515, 195, "Blue 00H");
    row(Kind::Color, "hsbColor_1", 1680, 1140, 4215, 195);
    row(Kind::Color, "lblRGB", 5940, 900, 795, 675);
    row(Kind::Color, "cmdClose", 6840, 240, 795, 315, "&Close");
    row(Kind::Forms, "cmdForms", 3480, 5760, 975, 375, "FORM");
    row(Kind::Forms, "cmdClose", 5700, 5760, 855, 375, "&Close");
    row(Kind::Forms, "txtFormCaption", 4920, 4920, 1635, 315);
    row(Kind::Forms, "chkLineBreak", 3420, 5280, 3135, 255, "Line Break after element");
}

void TestDialogWindows::places()
{
    QFETCH(Kind, kind);
    QFETCH(QString, control);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    auto dialog = makeDialog(kind, &m_owner, m_fixture->paste);
    auto *widget = child<QWidget>(dialog.get(), control);
    QVERIFY(widget);
    // geometry() is relative to the parent, so the comparison below only means something if the
    // control sits directly on the dialog.
    QCOMPARE(widget->parentWidget(), dialog.get());
    QCOMPARE(widget->geometry(), Twips::pixelRect(dialog.get(), twips.x(), twips.y(), twips.width(), twips.height()));
    // Reading the text as a property works alike for labels, push buttons and check boxes, with no
    // cast to the right class.
    if (!caption.isEmpty())
        QCOMPARE(widget->property("text").toString(), caption);
}

// Each list ends with the name it began with, so the test also proves that the order closes into a
// ring.
void TestDialogWindows::focusOrder_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("image") << Kind::Image
                           << QStringList { "txtDynsrc", "cmdBrowseVideo", "chkControls", "txtSrc", "cmdBrowseImage",
                                  "chkIsmap", "txtUsemap", "txtBorder", "txtWidth", "txtHeight", "txtLoop", "chkLoop",
                                  "txtAlt", "optAlign_0", "optAlign_1", "optAlign_2", "cmdOK", "cmdCancel",
                                  "txtDynsrc" };
    QTest::newRow("font") << Kind::Font
                          << QStringList { "txtFont", "cmdBrowse", "sldSize", "chkColor", "cmdOK", "cmdCancel",
                                 "txtFont" };
    QTest::newRow("colour") << Kind::Color
                            << QStringList { "hsbColor_0", "hsbColor_1", "hsbColor_2", "cmdClose", "hsbColor_0" };
    QTest::newRow("forms") << Kind::Forms
                           << QStringList { "cmdCheckbox", "optCheckbox_0", "optCheckbox_1", "txtcheckbox", "cmdradio",
                                  "optRadio_0", "optRadio_1", "txtradio", "cmdSubmit", "txtSubmit", "cmdReset",
                                  "txtReset", "cmdText", "txtTextName", "txtTextSize", "txtTextMax", "chkPassword",
                                  "cmdTextArea", "txtTAName", "txtTASizeCols", "txtTASizeRows", "txtTAMax", "cmdHidden",
                                  "txtHidden_0", "txtHidden_1", "txtFormCaption", "chkLineBreak", "cmdForms",
                                  "cmdClose", "cmdCheckbox" };
}

void TestDialogWindows::focusOrder()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, order);
    auto dialog = makeDialog(kind, &m_owner, m_fixture->paste);
    // Focus exists only in an active window, so the dialog has to be shown and active before
    // focusWidget() is read.
    QVERIFY(showActive(dialog.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
    // The focus chain as Tab walks it; of a group of option buttons the key
    // itself stops only on the chosen one, and arrows move inside the group.
    QStringList chain { order.first() };
    // The chain is circular and the starting widget itself qualifies, so the loop ends even when
    // there are fewer stops than names. A missing stop makes the walk wrap early and an extra one
    // pushes later names back; both show in the comparison.
    for (QWidget *w = QApplication::focusWidget()->nextInFocusChain(); chain.size() < order.size();
         w = w->nextInFocusChain()) {
        // Labels and other widgets without the Tab bit in their focus policy are in the chain too,
        // as are hidden and disabled ones; Tab would pass over them.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog.get()) && w->isEnabled())
            chain.append(w->objectName());
    }
    QCOMPARE(chain, order);
}

// Qt::Key_Return is the main Enter key and Qt::Key_Enter the one on the keypad. Both occur, since
// a dialog could handle one and forget the other.
void TestDialogWindows::keysDoNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("image, Escape on Cancel") << Kind::Image << "cmdCancel" << int(Qt::Key_Escape);
    QTest::newRow("image, Enter in a field") << Kind::Image << "txtAlt" << int(Qt::Key_Return);
    QTest::newRow("font, Enter on OK") << Kind::Font << "txtFont" << int(Qt::Key_Enter);
    QTest::newRow("font, Escape") << Kind::Font << "cmdOK" << int(Qt::Key_Escape);
    QTest::newRow("colour, Escape") << Kind::Color << "cmdClose" << int(Qt::Key_Escape);
    QTest::newRow("forms, Enter in a field") << Kind::Forms << "txtradio" << int(Qt::Key_Return);
    QTest::newRow("forms, Escape") << Kind::Forms << "cmdClose" << int(Qt::Key_Escape);
}

void TestDialogWindows::keysDoNothing()
{
    QFETCH(Kind, kind);
    QFETCH(QString, button);
    QFETCH(int, key);
    auto dialog = makeDialog(kind, &m_owner, m_fixture->paste);
    QVERIFY(showActive(dialog.get()));
    QWidget *target = child<QWidget>(dialog.get(), button);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(dialog->isVisible());
    // Rejected is also the result a dialog starts with, so this only rules out acceptance. The
    // visibility check above is what rules out a rejection by Escape.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(m_fixture->delivery.calls.isEmpty());
    // If Enter reached OK in the font dialog, its empty face field would raise a message box,
    // which would show up here.
    QVERIFY(MessageBox::takeShown().isEmpty());
    // The close box still closes.
    QVERIFY(dialog->close());
    QVERIFY(!dialog->isVisible());
}

void TestDialogWindows::openedFromMainWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::newRow("IMG") << "cmdImg"
                         << "frmImage"
                         << "txtAlt";
    QTest::newRow("FONT") << "cmdFont"
                          << "frmFont"
                          << "txtFont";
    QTest::newRow("BASEFONT") << "cmdBasefont"
                              << "frmFont"
                              << "txtFont";
    // An empty field name tells the test that there is no line edit to look into.
    QTest::newRow("COLOR") << "cmdColor"
                           << "frmHexColor"
                           << "";
    QTest::newRow("Forms") << "cmdForms"
                           << "frmHtmlForm"
                           << "txtFormCaption";
}

void TestDialogWindows::openedFromMainWindow()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    MainWindow main(m_fixture->queue, m_fixture->delivery);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    MessageBox::takeShown(); // start-up's database messages are not this test's
    auto *opener = child<QPushButton>(&main, button);
    QVERIFY(opener);
    // Each opening is a new dialog that starts from its initial values and is
    // gone once it closes.
    for (int opening = 0; opening < 2; ++opening) {
        // A QPointer turns null when its widget is destroyed, which is how the test sees that the
        // dialog is gone and not merely hidden.
        QPointer<QWidget> opened;
        // Without this flag, a button that opened nothing would leave the pointer null and pass
        // the last check.
        bool ran = false;
        // Registered before the click because the click returns only after the modal dialog has
        // closed. Capturing locals by reference works since they outlive that click.
        whenModalOpens([&](QWidget *modal) {
            ran = true;
            opened = modal;
            QCOMPARE(modal->objectName(), dialog);
            QVERIFY(modal->isModal());
            QCOMPARE(modal->parentWidget(), &main);
            if (!field.isEmpty()) {
                auto *box = child<QLineEdit>(modal, field);
                QCOMPARE(box->text(), QString());
                // The first opening leaves text behind; a dialog reused for the second would fail
                // the empty-text check above.
                box->setText(QStringLiteral("typed"));
            }
            modal->close();
        });
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY(ran);
        QVERIFY(opened.isNull());
    }
    // Closing the dialogs without pressing their buttons must deliver nothing.
    QVERIFY(m_fixture->delivery.calls.isEmpty());
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included below
// it.
QTEST_MAIN(TestDialogWindows)
#include "tst_dialogwindows.moc"
