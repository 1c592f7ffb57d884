// The main window: layout in twips, tab order, and what its buttons deliver.

#include "app/frmmain.h"
#include "common/messagebox.h"
#include "delivery/deliveryqueue.h"
#include "delivery/pastetag.h"
#include "common/programvalues.h"
#include "common/tabcontrol.h"
#include "common/twips.h"
#include "support/recordingdelivery.h"
#include "snippets/tablesnippets.h"
#include "snippets/tagsnippets.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace Tavix;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowFrame();
    void controlsOnTheWindow_data();
    void controlsOnTheWindow();
    void tabs();
    void snippetButtonPlaces();
    void tableBuilderPlaces_data();
    void tableBuilderPlaces();
    void menus();
    void tabOrderOnTagsTab();
    void tabOrderOnTableTab();
    void clickDeliversSnippet_data();
    void clickDeliversSnippet();
    void emptyTitleGivesMessage();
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
    QRect placeInTabControl(QWidget *widget) const
    {
        return QRect(widget->mapTo(m_window->tabControl(), QPoint(0, 0)), widget->size());
    }
    QStringList tabThrough(int presses) const;

    RecordingDelivery m_delivery;
    std::unique_ptr<DeliveryQueue> m_queue;
    std::unique_ptr<frmMain> m_window;
};

void TestMainWindow::init()
{
    MessageBox::setTestMode(true);
    m_delivery = RecordingDelivery {};
    m_queue = std::make_unique<DeliveryQueue>(m_delivery, DeliveryQueue::Threading::InPlace);
    m_window = std::make_unique<frmMain>(*m_queue, m_delivery);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    MessageBox::takeShown(); // whatever start-up reported is another test's concern
}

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

    auto *label = child<QLabel>("Label1");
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

void TestMainWindow::snippetButtonPlaces()
{
    for (const SnippetButton &row : tagsTabButtons() + tableTabButtons()) {
        auto *button = m_window->findChild<QPushButton *>(row.name);
        QVERIFY2(button, qPrintable(row.name));
        QCOMPARE(button->text(), row.caption);
        QCOMPARE(placeInTabControl(button), twips(row.left, row.top, row.width, SnippetButtonHeight));
        QVERIFY(!button->autoDefault());
    }
}

void TestMainWindow::tableBuilderPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    QTest::newRow("Label3") << "Label3"
                            << "Columns" << QRect(60, 2040, 615, 255);
    QTest::newRow("txtTableColumn") << "txtTableColumn"
                                    << "" << QRect(780, 2040, 855, 285);
    QTest::newRow("Label2") << "Label2"
                            << "Rows" << QRect(60, 2400, 615, 255);
    QTest::newRow("txtTableRows") << "txtTableRows"
                                  << "" << QRect(780, 2400, 855, 285);
    QTest::newRow("Command67") << "Command67"
                               << "Build" << QRect(1740, 2280, 675, 375);
    QTest::newRow("Label4") << "Label4"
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
    const QVariant text = widget->property("text");
    QCOMPARE(text.toString(), caption);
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
    for (QAction *item : top[1]->menu()->actions())
        editor << (item->isSeparator() ? QStringLiteral("-") : item->objectName() + QLatin1Char('=') + item->text());
    QCOMPARE(editor,
        QStringList({ "mnuWp=&WordPad", "mnuNotepad=&Notepad", "mnuUsereditor=&User Editor", "mnuBrowser=&Browser", "-",
            "mnuSetPath=&Set Path" }));
    for (QAction *item : top[0]->menu()->actions() + top[1]->menu()->actions())
        QVERIFY(item->shortcut().isEmpty());
}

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
    QApplication::setActiveWindow(m_window.get());
    m_window->titleBox()->setFocus();
    QStringList expected { QStringLiteral("txtTitle"), QStringLiteral("tabStrip") };
    for (const SnippetButton &row : tagsTabButtons())
        expected << row.name;
    expected << QStringLiteral("txtTitle");
    QCOMPARE(tabThrough(int(expected.size())), expected);
}

void TestMainWindow::tabOrderOnTableTab()
{
    QApplication::setActiveWindow(m_window.get());
    m_window->tabControl()->setCurrentIndex(2);
    m_window->titleBox()->setFocus();
    QStringList expected { QStringLiteral("txtTitle"), QStringLiteral("tabStrip") };
    for (const SnippetButton &row : tableTabButtons())
        expected << row.name;
    expected << QStringLiteral("txtTableColumn") << QStringLiteral("txtTableRows") << QStringLiteral("Command67")
             << QStringLiteral("txtCaption") << QStringLiteral("chkBorder") << QStringLiteral("txtTitle");
    QCOMPARE(tabThrough(int(expected.size())), expected);
}

void TestMainWindow::clickDeliversSnippet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("expected");
    QTest::newRow("H1") << "Command14" << 0 << "<h1></h1>";
    QTest::newRow("STRIKE") << "Command34" << 0 << "<s></s>";
    QTest::newRow("OL") << "Command28" << 0 << "<ol>\r<li>\r</ol>";
    QTest::newRow("New HTML") << "Command53" << 0 << newHtmlSkeleton();
    QTest::newRow("WIDTH") << "Command66" << 2 << "width=% ";
    QTest::newRow("TD") << "Command65" << 2 << "<td> </td> ";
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
    QCOMPARE(m_delivery.calls.size(), 1);
    QCOMPARE(m_delivery.calls[0].title, QStringLiteral("page.html - Mousepad"));
    QCOMPARE(m_delivery.calls[0].text, expected);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestMainWindow::emptyTitleGivesMessage()
{
    QTest::mouseClick(child<QPushButton>("Command14"), Qt::LeftButton);
    QVERIFY(m_delivery.calls.isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 1);
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Need application title."));
    QCOMPARE(shown[0].caption, QStringLiteral("App Error"));
}

void TestMainWindow::fontButtonsOpenTheFontDialogInTheirMode()
{
    // The dialog opens modally; fill in a face and press OK once it shows.
    auto clickAndAccept = [this](const char *name) {
        QTimer::singleShot(0, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                modal->findChild<QLineEdit *>(QStringLiteral("txtFont"))->setText(QStringLiteral("Arial"));
                QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
            }
        });
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    };
    m_window->titleBox()->setText(QStringLiteral("Editor"));
    clickAndAccept("Command13");
    clickAndAccept("Command4");
    clickAndAccept("Command13");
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
    QTest::mouseClick(child<QPushButton>("Command67"), Qt::LeftButton);
    QCOMPARE(m_delivery.calls.size(), 1);
    QCOMPARE(m_delivery.calls[0].text, *buildTable(u"2", u"2", QStringLiteral("Sales"), true));
    QCOMPARE(m_delivery.calls[0].text.size(), 124);
}

void TestMainWindow::buildWithZeroCountDoesNothing()
{
    // Not even the title check runs: no message although the title is empty.
    m_window->tabControl()->setCurrentIndex(2);
    QTest::keyClicks(child<QLineEdit>("txtTableRows"), QStringLiteral(".5"));
    QTest::keyClicks(child<QLineEdit>("txtTableColumn"), QStringLiteral("2"));
    QTest::mouseClick(child<QPushButton>("Command67"), Qt::LeftButton);
    QVERIFY(m_delivery.calls.isEmpty());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(MessageBox::takeBeeps(), 0);
}

void TestMainWindow::switchingTabsKeepsText()
{
    QTest::keyClicks(m_window->titleBox(), QStringLiteral("Title"));
    m_window->tabControl()->setCurrentIndex(2);
    QTest::keyClicks(child<QLineEdit>("txtCaption"), QStringLiteral("Kept"));
    QVERIFY(!child<QPushButton>("Command14")->isVisible());
    m_window->tabControl()->setCurrentIndex(1);
    m_window->tabControl()->setCurrentIndex(0);
    QVERIFY(child<QPushButton>("Command14")->isVisible());
    m_window->tabControl()->setCurrentIndex(2);
    QCOMPARE(child<QLineEdit>("txtCaption")->text(), QStringLiteral("Kept"));
    QCOMPARE(m_window->titleBox()->text(), QStringLiteral("Title"));
}

void TestMainWindow::exitEndsTheWindow()
{
    QAction *exit = m_window->findChild<QAction *>(QStringLiteral("mnuExit"));
    QVERIFY(exit);
    exit->trigger();
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
