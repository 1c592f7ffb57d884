// The main window: layout in twips, tab order, and what its buttons deliver.

#include "app/mainwindow.h"
#include "common/messagebox.h"
#include "common/programvalues.h"
#include "common/tabcontrol.h"
#include "common/twips.h"
#include "delivery/deliveryqueue.h"
#include "delivery/pastetag.h"
#include "support/golden.h"
#include "support/recordingdelivery.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>
#include <span>
#include <unistd.h>

using namespace Tavix;

namespace {

// The buttons of the tabs "Tags" and "Table" as the design places them, in
// keyboard order: name, caption, left, top, width (twips, inside the tab
// control; every button is 375 high).
struct DesignButton {
    const char *name;
    const char *caption;
    int left, top, width;
};

// The rows serve twice: for the places and, in this order, as the expected walk of the Tab key. So
// a row stands by keyboard order, not by height on the screen: cmdBgcolor (top 2580) comes after
// cmdNbSpace (top 3000).
const DesignButton TagsTabDesign[] = {
    { "cmdHref", "HREF", 120, 420, 675 },
    { "cmdAddress", "ADDRESS", 840, 420, 1095 },
    { "cmdBold", "BOLD", 1980, 420, 675 },
    { "cmdBasefont", "BASEFONT", 2700, 420, 1035 },
    { "cmdBgsound", "BGSOUND", 3780, 420, 975 },
    { "cmdBlockquote", "BLOCKQUOTE", 4800, 420, 1335 },
    { "cmdBody", "BODY", 120, 840, 675 },
    { "cmdBr", "BR", 840, 840, 675 },
    { "cmdCenter", "CENTER", 1560, 840, 855 },
    { "cmdComment", "COMMENT", 2460, 840, 1035 },
    { "cmdDir", "DIR", 3540, 840, 675 },
    { "cmdDl", "DL", 4260, 840, 675 },
    { "cmdDt", "DT", 4980, 840, 675 },
    { "cmdDd", "DD", 5700, 840, 675 },
    { "cmdFont", "FONT", 120, 1260, 675 },
    { "cmdH1", "H1", 840, 1260, 675 },
    { "cmdH2", "H2", 1560, 1260, 675 },
    { "cmdH3", "H3", 2280, 1260, 675 },
    { "cmdH4", "H4", 3000, 1260, 675 },
    { "cmdH5", "H5", 3720, 1260, 675 },
    { "cmdH6", "H6", 4440, 1260, 675 },
    { "cmdH7", "H7", 5160, 1260, 675 },
    { "cmdHr", "HR", 120, 1680, 675 },
    { "cmdI", "I", 840, 1680, 675 },
    { "cmdImg", "IMG", 1560, 1680, 675 },
    { "cmdMap", "MAP", 2280, 1680, 675 },
    { "cmdListing", "LISTING", 3000, 1680, 855 },
    { "cmdMarquee", "MARQUEE", 3900, 1680, 975 },
    { "cmdMeta", "META", 4920, 1680, 675 },
    { "cmdMenu", "MENU", 5640, 1680, 675 },
    { "cmdOl", "OL", 120, 2100, 675 },
    { "cmdUl", "UL", 840, 2100, 675 },
    { "cmdLi", "LI", 1560, 2100, 675 },
    { "cmdP", "P", 2280, 2100, 675 },
    { "cmdPre", "PRE", 3000, 2100, 675 },
    { "cmdSamp", "SAMP", 3720, 2100, 675 },
    { "cmdStrike", "STRIKE", 4440, 2100, 795 },
    { "cmdTitle", "TITLE", 5280, 2100, 675 },
    { "cmdCopyright", "Copyright", 120, 2580, 1035 },
    { "cmdQuote", "Quote", 1200, 2580, 1035 },
    { "cmdGreater", "Greater", 2280, 2580, 1035 },
    { "cmdLess", "Less", 120, 3000, 1035 },
    { "cmdAmpersand", "Ampersand", 1200, 3000, 1035 },
    { "cmdNbSpace", "NB Space", 2280, 3000, 1035 },
    { "cmdBgcolor", "BGCOLOR", 4020, 2580, 1035 },
    { "cmdColor", "COLOR", 5340, 2580, 1035 },
    { "cmdForms", "Forms", 4020, 3060, 1035 },
    { "cmdNewHtml", "New HTML", 5100, 3060, 1275 },
};

// Holds the snippet buttons of this tab alone. The table builder's controls differ in kind and
// height, so tableBuilderPlaces_data lists them and tabOrderOnTableTab adds their names after
// these rows.
const DesignButton TableTabDesign[] = {
    { "cmdTable", "TABLE", 120, 420, 675 },
    { "cmdAlignRight", "ALIGN RIGHT", 840, 420, 1275 },
    { "cmdAlignLeft", "ALIGN LEFT", 2160, 420, 1275 },
    { "cmdAlignCenter", "ALIGN CENTER", 3480, 420, 1695 },
    { "cmdBorder", "BORDER", 5220, 420, 855 },
    { "cmdBordercolor", "BORDERCOLOR", 120, 840, 1635 },
    { "cmdBordercolorlight", "BORDERCOLORLIGHT", 1800, 840, 2115 },
    { "cmdBordercolordark", "BORDERCOLORDARK", 3960, 840, 2115 },
    { "cmdCaption", "CAPTION", 120, 1260, 975 },
    { "cmdColspan", "COLSPAN", 1140, 1260, 1635 },
    { "cmdRowspan", "ROWSPAN", 2820, 1260, 1635 },
    { "cmdTr", "TR", 4500, 1260, 675 },
    { "cmdTd", "TD", 5220, 1260, 675 },
    { "cmdValignBottom", "VALIGN BOTTOM", 2220, 1680, 1575 },
    { "cmdValignTop", "VALIGN TOP", 3840, 1680, 1155 },
    { "cmdWidth", "WIDTH", 5040, 1680, 855 },
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowFrame();
    void controlsOnTheWindow_data();
    void controlsOnTheWindow();
    void tabs();
    void snippetButtonPlaces_data();
    void snippetButtonPlaces();
    void tableBuilderPlaces_data();
    void tableBuilderPlaces();
    void menus();
    void tabOrderOnTagsTab();
    void tabOrderOnTableTab();
    void clickDeliversSnippet_data();
    void clickDeliversSnippet();
    void emptyTitleGivesMessage();
    void titleCompletionOffersMatchingWindows_data();
    void titleCompletionOffersMatchingWindows();
    void chosenTitleReceivesTheSnippet();
    void titleCompletionAsksForWindowsAgain();
    void clickWhileTheListIsOpenStillClicks();
    void wholeTitleTypedClosesTheList();
    void offeredTitlesAreTracedWithTheListsState();
    void fontButtonsOpenTheFontDialogInTheirMode();
    void buildDeliversTable();
    void buildWithZeroCountDoesNothing();
    void switchingTabsKeepsText();
    void exitEndsTheWindow();

private:
    template <typename T> T *child(const char *name) const
    {
        T *found = m_window->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no child %s", name);
        return found;
    }
    QRect twips(int left, int top, int width, int height) const
    {
        return Twips::pixelRect(m_window.get(), left, top, width, height);
    }
    // A control's own geometry is relative to the tab page it sits on, while the design counts
    // from the tab control's corner. Mapping the control's origin gives the latter.
    QRect placeInTabControl(QWidget *widget) const
    {
        return QRect(widget->mapTo(m_window->tabControl(), QPoint(0, 0)), widget->size());
    }
    QStringList tabThrough(int presses) const;
    QStringList offeredTitles() const;
    void waitForTitles() const;
    void typeIntoTitle(const QString &text) const;

    RecordingDelivery m_delivery;
    // The queue is built on the delivery and the window on both, so they are declared in this
    // order: members are destroyed in reverse, the window first.
    std::unique_ptr<DeliveryQueue> m_queue;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    // The window tells on standard error what it offers (see
    // offeredTitlesAreTracedWithTheListsState); read once, at the first use.
    qputenv("TAVIX_DEBUG_DELIVERY", "1");
}

void TestMainWindow::init()
{
    MessageBox::setTestMode(true);
    // The recorder is one member for all tests; assigning a new one drops the calls and titles of
    // the test before.
    m_delivery = RecordingDelivery {};
    m_queue = std::make_unique<DeliveryQueue>(m_delivery, DeliveryQueue::Threading::InPlace);
    m_window = std::make_unique<MainWindow>(*m_queue, m_delivery);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    MessageBox::takeShown(); // whatever start-up reported is another test's concern
}

// Takes things down in the reverse of init: the window before the queue it was built on, and test
// mode last, so that a message during destruction still falls under it.
void TestMainWindow::cleanup()
{
    m_window.reset();
    m_queue.reset();
    MessageBox::setTestMode(false);
}

void TestMainWindow::windowFrame()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("HTML Tavix Tags"));
    QCOMPARE(m_window->objectName(), QStringLiteral("frmMain"));
    // Measures the area inside the frame and below the menu bar. At 96 dots per inch a pixel is 15
    // twips, so 6690 by 4080 twips make 446 by 272 pixels.
    QCOMPARE(m_window->centralWidget()->size(), Twips::pixelSize(m_window.get(), 6690, 4080));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
}

void TestMainWindow::controlsOnTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("txtTitle") << "txtTitle" << QRect(1320, 60, 5295, 375);
    QTest::newRow("SSTab1") << "SSTab1" << QRect(60, 480, 6555, 3555);
}

void TestMainWindow::controlsOnTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QWidget *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), twips(place.x(), place.y(), place.width(), place.height()));

    auto *label = child<QLabel>("lblTitle");
    QCOMPARE(label->text(), QStringLiteral("Document Title"));
    QCOMPARE(label->pos(), twips(120, 120, 0, 0).topLeft());
}

void TestMainWindow::tabs()
{
    QTabBar *bar = m_window->tabControl()->tabBar();
    QCOMPARE(bar->count(), 3);
    QCOMPARE(bar->tabText(0), QStringLiteral("Tags"));
    QCOMPARE(bar->tabText(1), QStringLiteral("User Tags"));
    QCOMPARE(bar->tabText(2), QStringLiteral("Table"));
    QCOMPARE(bar->currentIndex(), 0);
    QVERIFY(m_window->titleBox()->hasFocus() || QApplication::focusWidget() == m_window->titleBox());
    QVERIFY(m_window->titleBox()->text().isEmpty());
}

void TestMainWindow::snippetButtonPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    // The two tables differ in length and so in type; as spans they go through one loop. The
    // button name also names the test row, which tells the failing button apart.
    for (const std::span<const DesignButton> tab :
        { std::span<const DesignButton>(TagsTabDesign), std::span<const DesignButton>(TableTabDesign) })
        for (const DesignButton &row : tab)
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.caption)
                                    << QRect(row.left, row.top, row.width, 375);
}

void TestMainWindow::snippetButtonPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    // The search goes through all pages, so buttons on the Table tab are found and measured while
    // the Tags tab is in front.
    auto *button = m_window->findChild<QPushButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(placeInTabControl(button), twips(place.x(), place.y(), place.width(), place.height()));
    QVERIFY(!button->autoDefault());
}

void TestMainWindow::tableBuilderPlaces_data()
{
    // For a label, button or check box this column is its caption; for a text box it is the
    // content, which must be empty at the start.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    QTest::newRow("lblColumns") << "lblColumns"
                                << "Columns" << QRect(60, 2040, 615, 255);
    QTest::newRow("txtTableColumn") << "txtTableColumn"
                                    << "" << QRect(780, 2040, 855, 285);
    QTest::newRow("lblRows") << "lblRows"
                             << "Rows" << QRect(60, 2400, 615, 255);
    QTest::newRow("txtTableRows") << "txtTableRows"
                                  << "" << QRect(780, 2400, 855, 285);
    QTest::newRow("cmdBuild") << "cmdBuild"
                              << "Build" << QRect(1740, 2280, 675, 375);
    QTest::newRow("lblCaption") << "lblCaption"
                                << "Caption" << QRect(60, 2760, 615, 255);
    QTest::newRow("txtCaption") << "txtCaption"
                                << "" << QRect(780, 2760, 1695, 285);
    QTest::newRow("chkBorder") << "chkBorder"
                               << "Border" << QRect(780, 3120, 855, 255);
}

void TestMainWindow::tableBuilderPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    QWidget *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(placeInTabControl(widget), twips(place.x(), place.y(), place.width(), place.height()));
    // Labels, buttons and line edits share no class with a text method, so the text is read as a
    // property by name.
    const QVariant text = widget->property("text");
    QCOMPARE(text.toString(), caption);
    // The two count boxes take two characters each, so no count above 99 can be typed. The caption
    // box is not held to that and is left out.
    if (auto *box = qobject_cast<QLineEdit *>(widget); box && name != QLatin1String("txtCaption"))
        QCOMPARE(box->maxLength(), 2);
}

void TestMainWindow::menus()
{
    const QList<QAction *> top = m_window->menuBar()->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->text(), QStringLiteral("&File"));
    QCOMPARE(top[1]->text(), QStringLiteral("&Editor"));
    QCOMPARE(top[0]->menu()->actions().value(0)->objectName(), QStringLiteral("mnuExit"));
    QCOMPARE(top[0]->menu()->actions().value(0)->text(), QStringLiteral("E&xit"));

    QStringList editor;
    // Each entry becomes name=caption and a separator a dash, so that one comparison covers the
    // order, the names and the captions together.
    for (QAction *item : top[1]->menu()->actions())
        editor << (item->isSeparator() ? QStringLiteral("-") : item->objectName() + QLatin1Char('=') + item->text());
    // The programs and Set Path, then how texts go into the window named
    // (no window has the empty title).
    QCOMPARE(editor,
        QStringList({ "mnuWp=&WordPad", "mnuNotepad=&Notepad", "mnuUsereditor=&User Editor", "mnuBrowser=&Browser", "-",
            "mnuSetPath=&Set Path", "-", "mnuDelivery=&Delivery (no window has that title)" }));
    for (QAction *item : top[0]->menu()->actions() + top[1]->menu()->actions())
        QVERIFY(item->shortcut().isEmpty());
}

// Notes who has the focus and then presses Tab, so the first name is the starting control and the
// effect of the last press is not in the result. Three presses from the title box on the Tags tab
// give txtTitle, tabStrip, cmdHref.
QStringList TestMainWindow::tabThrough(int presses) const
{
    QStringList names;
    for (int i = 0; i < presses; ++i) {
        QWidget *focus = QApplication::focusWidget();
        names << (focus ? focus->objectName() : QStringLiteral("(none)"));
        QTest::keyClick(focus ? focus : m_window.get(), Qt::Key_Tab);
    }
    return names;
}

void TestMainWindow::tabOrderOnTagsTab()
{
    // Focus belongs to the active window: without this, QApplication::focusWidget could be null
    // and the walk would start from nothing.
    QApplication::setActiveWindow(m_window.get());
    m_window->titleBox()->setFocus();
    QStringList expected { QStringLiteral("txtTitle"), QStringLiteral("tabStrip") };
    for (const DesignButton &row : TagsTabDesign)
        expected << QString::fromLatin1(row.name);
    // The title box at the end shows that the focus comes round. With 48 buttons that makes 2 + 48
    // + 1 = 51 names, from 51 presses.
    expected << QStringLiteral("txtTitle");
    QCOMPARE(tabThrough(int(expected.size())), expected);
}

void TestMainWindow::tabOrderOnTableTab()
{
    QApplication::setActiveWindow(m_window.get());
    // Tab skips controls on a hidden page, so the page is brought to the front first. The title
    // box gets the focus after that, since the switch may move it.
    m_window->tabControl()->setCurrentIndex(2);
    m_window->titleBox()->setFocus();
    QStringList expected { QStringLiteral("txtTitle"), QStringLiteral("tabStrip") };
    for (const DesignButton &row : TableTabDesign)
        expected << QString::fromLatin1(row.name);
    // The builder follows the 16 snippet buttons, columns before rows, and the title box closes
    // the ring: 2 + 16 + 5 + 1 = 24 names.
    expected << QStringLiteral("txtTableColumn") << QStringLiteral("txtTableRows") << QStringLiteral("cmdBuild")
             << QStringLiteral("txtCaption") << QStringLiteral("chkBorder") << QStringLiteral("txtTitle");
    QCOMPARE(tabThrough(int(expected.size())), expected);
}

void TestMainWindow::clickDeliversSnippet_data()
{
    QTest::addColumn<QString>("name");
    // Index of the page that holds the button, in the order tabs() checks: 0 is Tags, 2 is Table.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("expected");
    QTest::newRow("H1") << "cmdH1" << 0 << "<h1></h1>";
    QTest::newRow("STRIKE") << "cmdStrike" << 0 << "<s></s>";
    // Lines inside a snippet are parted by a lone CR, unlike the CR LF of stored user tags.
    QTest::newRow("OL") << "cmdOl" << 0 << "<ol>\r<li>\r</ol>";
    QTest::newRow("New HTML") << "cmdNewHtml" << 0 << Testing::newHtmlAsTyped();
    QTest::newRow("WIDTH") << "cmdWidth" << 2 << "width=% ";
    QTest::newRow("TD") << "cmdTd" << 2 << "<td> </td> ";
}

void TestMainWindow::clickDeliversSnippet()
{
    QFETCH(QString, name);
    QFETCH(int, tab);
    QFETCH(QString, expected);
    m_window->tabControl()->setCurrentIndex(tab);
    QTest::keyClicks(m_window->titleBox(), QStringLiteral("page.html - Mousepad"));
    auto *button = m_window->findChild<QPushButton *>(name);
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // No waiting is needed: with Threading::InPlace the delivery has been recorded by the time the
    // click returns.
    QCOMPARE(m_delivery.calls.size(), 1);
    QCOMPARE(m_delivery.calls[0].title, QStringLiteral("page.html - Mousepad"));
    QCOMPARE(m_delivery.calls[0].text, expected);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestMainWindow::emptyTitleGivesMessage()
{
    QTest::mouseClick(child<QPushButton>("cmdH1"), Qt::LeftButton);
    QVERIFY(m_delivery.calls.isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 1);
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Need application title."));
    QCOMPARE(shown[0].caption, QStringLiteral("App Error"));
}

void TestMainWindow::waitForTitles() const
{
    // The windows are listed on a thread of their own; the list follows.
    QVERIFY(QTest::qWaitFor([this] { return m_window->titlesListed(); }));
    // Handles what is still waiting in the event queue, so that the popup is up to date when the
    // caller looks at it.
    QCoreApplication::processEvents();
}

void TestMainWindow::typeIntoTitle(const QString &text) const
{
    // Real key presses are needed: setText does not count as an edit by the user, and the box's
    // completer reacts only to those.
    QTest::keyClicks(m_window->titleBox(), text);
    waitForTitles();
}

// Reads the completer row by row, since currentCompletion gives only the current row's text. A
// hidden popup counts as no offer, even if the completer still holds matches.
QStringList TestMainWindow::offeredTitles() const
{
    QCompleter *completer = m_window->titleBox()->completer();
    if (!completer->popup()->isVisible())
        return {};
    QStringList titles;
    for (int row = 0; row < completer->completionCount(); ++row) {
        completer->setCurrentRow(row);
        titles << completer->currentCompletion();
    }
    return titles;
}

void TestMainWindow::titleCompletionOffersMatchingWindows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("middle of the title") << "mouse" << QStringList { "page.html - Mousepad" };
    // A title matches wherever the typed text occurs, whatever the case: "PAD" is in Mousepad and
    // in FeatherPad but not in xterm. The offers keep the order in which the windows were listed.
    QTest::newRow("any case") << "PAD" << QStringList { "page.html - Mousepad", "notes.txt - FeatherPad" };
    QTest::newRow("start of the title") << "XTE" << QStringList { "xterm" };
    QTest::newRow("no window") << "word" << QStringList {};
}

void TestMainWindow::titleCompletionOffersMatchingWindows()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    m_delivery.titles = QStringList { "page.html - Mousepad", "notes.txt - FeatherPad", "xterm" };
    typeIntoTitle(typed);
    QCOMPARE(offeredTitles(), offered);
    // Offering must not fill in anything: the box still holds just what was typed.
    QCOMPARE(m_window->titleBox()->text(), typed);
}

void TestMainWindow::chosenTitleReceivesTheSnippet()
{
    m_delivery.titles = QStringList { "notes.txt - FeatherPad", "page.html - Mousepad" };
    typeIntoTitle(QStringLiteral("page"));
    QAbstractItemView *popup = m_window->titleBox()->completer()->popup();
    QVERIFY(popup->isVisible());
    // While the popup is open it takes the keys, so they are sent there. Down selects the first
    // match, which is the only one: "page" does not occur in the FeatherPad title.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_window->titleBox()->text(), QStringLiteral("page.html - Mousepad"));
    QTest::mouseClick(child<QPushButton>("cmdH1"), Qt::LeftButton);
    QCOMPARE(m_delivery.calls.size(), 1);
    QCOMPARE(m_delivery.calls[0].title, QStringLiteral("page.html - Mousepad"));
    QCOMPARE(m_delivery.calls[0].text, QStringLiteral("<h1></h1>"));
}

void TestMainWindow::titleCompletionAsksForWindowsAgain()
{
    // A window opened after the first keystroke is offered at the next one.
    m_delivery.titles = QStringList { "old.html - Mousepad" };
    typeIntoTitle(QStringLiteral("h"));
    QCOMPARE(offeredTitles(), QStringList { "old.html - Mousepad" });
    m_delivery.titles = QStringList { "old.html - Mousepad", "new.html - Mousepad" };
    typeIntoTitle(QStringLiteral("tml"));
    QCOMPARE(offeredTitles(), QStringList({ "old.html - Mousepad", "new.html - Mousepad" }));
    // Deleting counts as typing too. Backspace leaves "htm", which both titles would match, so
    // only a new listing can explain that the old one is gone.
    m_delivery.titles = QStringList { "new.html - Mousepad" };
    QTest::keyClick(m_window->titleBox(), Qt::Key_Backspace);
    waitForTitles();
    QCOMPARE(offeredTitles(), QStringList { "new.html - Mousepad" });
}

void TestMainWindow::clickWhileTheListIsOpenStillClicks()
{
    // The popup holds the mouse while open: a press anywhere reaches it.
    m_delivery.titles = QStringList { "page.html - Mousepad" };
    // Typed without " - Mousepad", so that the title delivered below tells a plain click from a
    // choice in the list.
    typeIntoTitle(QStringLiteral("page.html"));
    QAbstractItemView *popup = m_window->titleBox()->completer()->popup();
    QVERIFY(popup->isVisible());
    auto *h1 = child<QPushButton>("cmdH1");
    // The button's centre is expressed in the popup's coordinates, because the press is sent to
    // the popup. It must lie outside the popup's rectangle, or the press would land on the list
    // instead.
    const QPoint onH1 = popup->mapFromGlobal(h1->mapToGlobal(h1->rect().center()));
    QVERIFY(!popup->rect().contains(onH1));
    QTest::mousePress(popup, Qt::LeftButton, {}, onH1);
    // The click on the button may follow only once events are handled, so the check is repeated
    // until the delivery shows up.
    QTRY_COMPARE(m_delivery.calls.size(), 1);
    QVERIFY(!popup->isVisible());
    QCOMPARE(m_delivery.calls[0].title, QStringLiteral("page.html"));
    QCOMPARE(m_delivery.calls[0].text, QStringLiteral("<h1></h1>"));
}

void TestMainWindow::wholeTitleTypedClosesTheList()
{
    m_delivery.titles = QStringList { "page.html - Mousepad", "page.html - Mousepad (2)" };
    // The typed text equals the first title but for case, and that closes the list although the
    // "(2)" title still matches.
    typeIntoTitle(QStringLiteral("PAGE.HTML - MOUSEPAD"));
    QAbstractItemView *popup = m_window->titleBox()->completer()->popup();
    QTRY_VERIFY(!popup->isVisible());
    // Now only the longer title matches and nothing equals the typed text, so the list opens
    // again. The typed capitals stay as they are.
    typeIntoTitle(QStringLiteral(" ("));
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(m_window->titleBox()->text(), QStringLiteral("PAGE.HTML - MOUSEPAD ("));
}

void TestMainWindow::offeredTitlesAreTracedWithTheListsState()
{
    // The end-to-end tests that type a title by keys wait for this line
    // before their next key: it must come only once the box holds the text
    // and the list is as it says.
    QTemporaryFile trace;
    QVERIFY(trace.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(trace.handle(), STDERR_FILENO);
    m_delivery.titles = QStringList { "page.html - Mousepad", "page.html - Mousepad (2)" };
    typeIntoTitle(QStringLiteral("page.html - Mousepad"));
    QTRY_VERIFY(!m_window->titleBox()->completer()->popup()->isVisible());
    typeIntoTitle(QStringLiteral(" ("));
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    // The writes moved the offset the two descriptors share.
    QVERIFY(trace.seek(0));
    const QString written = QString::fromUtf8(trace.readAll());
    QVERIFY2(written.contains(QStringLiteral(" titles offered for 'page.html - Mousepad', list closed\n")), qPrintable(written));
    QVERIFY2(written.contains(QStringLiteral(" titles offered for 'page.html - Mousepad (', list open\n")), qPrintable(written));
    QVERIFY2(!written.contains(QStringLiteral("(', list closed")), qPrintable(written));
}

void TestMainWindow::fontButtonsOpenTheFontDialogInTheirMode()
{
    // The dialog opens modally; fill in a face and press OK once it shows.
    auto clickAndAccept = [this](const char *name) {
        // Set up before the click, because the click returns only when the dialog has closed. The
        // timer fires in the dialog's own event loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                modal->findChild<QLineEdit *>(QStringLiteral("txtFont"))->setText(QStringLiteral("Arial"));
                QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
            }
        });
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    };
    // setText starts no completion, so no popup stands between the mouse and the buttons.
    m_window->titleBox()->setText(QStringLiteral("Editor"));
    clickAndAccept("cmdFont");
    clickAndAccept("cmdBasefont");
    // Font again after Basefont: the third text must equal the first, so the mode may not carry
    // over from one dialog to the next.
    clickAndAccept("cmdFont");
    QCOMPARE(m_delivery.calls.size(), 3);
    QCOMPARE(m_delivery.calls[0].text, QStringLiteral("<font   face=\"Arial\" size=1></font>"));
    QCOMPARE(m_delivery.calls[1].text, QStringLiteral("<basefont  face=\"Arial\" size=1>"));
    QCOMPARE(m_delivery.calls[2].text, m_delivery.calls[0].text);
}

void TestMainWindow::buildDeliversTable()
{
    m_window->tabControl()->setCurrentIndex(2);
    QTest::keyClicks(m_window->titleBox(), QStringLiteral("Editor"));
    QTest::keyClicks(child<QLineEdit>("txtTableRows"), QStringLiteral("2"));
    QTest::keyClicks(child<QLineEdit>("txtTableColumn"), QStringLiteral("2"));
    QTest::keyClicks(child<QLineEdit>("txtCaption"), QStringLiteral("Sales"));
    child<QCheckBox>("chkBorder")->setChecked(true);
    QTest::mouseClick(child<QPushButton>("cmdBuild"), Qt::LeftButton);
    QCOMPARE(m_delivery.calls.size(), 1);
    // Two rows of two cells each, after the caption. Every line ends in CR, the last included, and
    // the checked box gives the word border.
    QCOMPARE(m_delivery.calls[0].text,
        QStringLiteral("<table border>\r<caption align=center>Sales</caption>\r<tr>\r<td></td>\r<td></td>\r</tr>\r"
                       "<tr>\r<td></td>\r<td></td>\r</tr>\r</table>\r"));
}

void TestMainWindow::buildWithZeroCountDoesNothing()
{
    // Not even the title check runs: no message although the title is empty.
    m_window->tabControl()->setCurrentIndex(2);
    // ".5" fits the two-character box and must count as zero rows, although it is neither empty
    // nor a plain 0.
    QTest::keyClicks(child<QLineEdit>("txtTableRows"), QStringLiteral(".5"));
    QTest::keyClicks(child<QLineEdit>("txtTableColumn"), QStringLiteral("2"));
    QTest::mouseClick(child<QPushButton>("cmdBuild"), Qt::LeftButton);
    QVERIFY(m_delivery.calls.isEmpty());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 0);
}

void TestMainWindow::switchingTabsKeepsText()
{
    QTest::keyClicks(m_window->titleBox(), QStringLiteral("Title"));
    m_window->tabControl()->setCurrentIndex(2);
    QTest::keyClicks(child<QLineEdit>("txtCaption"), QStringLiteral("Kept"));
    // A control on a page behind another is not visible, though it still exists with its text;
    // that is why the caption is found unchanged at the end.
    QVERIFY(!child<QPushButton>("cmdH1")->isVisible());
    m_window->tabControl()->setCurrentIndex(1);
    m_window->tabControl()->setCurrentIndex(0);
    QVERIFY(child<QPushButton>("cmdH1")->isVisible());
    m_window->tabControl()->setCurrentIndex(2);
    QCOMPARE(child<QLineEdit>("txtCaption")->text(), QStringLiteral("Kept"));
    QCOMPARE(m_window->titleBox()->text(), QStringLiteral("Title"));
}

void TestMainWindow::exitEndsTheWindow()
{
    QAction *exit = m_window->findChild<QAction *>(QStringLiteral("mnuExit"));
    QVERIFY(exit);
    // trigger does what choosing the menu entry does. The window is closed but not deleted, as
    // m_window still owns it, so it can be asked afterwards.
    exit->trigger();
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
