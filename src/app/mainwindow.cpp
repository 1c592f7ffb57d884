#include "app/mainwindow.h"

#include "common/centerwindow.h"
#include "common/popupclickthrough.h"
#include "common/tabcontrol.h"
#include "common/twips.h"
#include "common/windowtitlelister.h"
#include "delivery/pastetag.h"
#include "dialogs/opendialogs.h"
#include "delivery/deliveryways.h"
#include "editors/deliverywaymenu.h"
#include "editors/editormenu.h"
#include "platform/keyboarddelivery.h"
#include "platform/shared/deliverytrace.h"
#include "snippets/snippetbuttons.h"
#include "snippets/tabletab.h"
#include "snippets/tagsnippets.h"
#include "snippets/usertagstab.h"
#include "store/deliverywaystore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTabBar>

namespace Tavix {

namespace {

constexpr int ClientWidth = 6690;
constexpr int ClientHeight = 4080;

QAction *addItem(QMenu *menu, const char *name, const char *caption)
{
    QAction *action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

MainWindow::MainWindow(DeliveryQueue &queue, KeyboardDelivery &backend, DeliveryWays *ways, QWidget *parent)
    : QMainWindow(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_backend(backend)
    , m_ownWays(ways ? nullptr : std::make_unique<DeliveryWays>())
    , m_ways(ways ? *ways : *m_ownWays)
    , m_paste(new PasteTag([this] { return m_titleBox->text(); }, this, queue, this))
{
    // Start-up, in order: the layout, centring, the database, and the first
    // user tag.
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("HTML Tavix Tags"));

    buildMenus();
    buildControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();

    centerWindow(this);
    m_userTagsTab->openAtStartup();
    Store::loadDeliveryWays(m_userTagsTab->databasePath(), m_ways);

    m_tabs->setCurrentIndex(0);
    m_titleBox->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenu *mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    connect(addItem(mnuFile, "mnuExit", "E&xit"), &QAction::triggered, this, &QWidget::close);

    QMenu *mnuEdit = menuBar()->addMenu(QStringLiteral("&Editor"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    connect(addItem(mnuEdit, "mnuWp", "&WordPad"), &QAction::triggered, this, [this] { startWordPad(this, m_programPaths); });
    connect(addItem(mnuEdit, "mnuNotepad", "&Notepad"), &QAction::triggered, this, [this] { startNotepad(this, m_programPaths); });
    connect(addItem(mnuEdit, "mnuUsereditor", "&User Editor"), &QAction::triggered, this,
        [this] { startUserEditor(this, m_programPaths); });
    connect(addItem(mnuEdit, "mnuBrowser", "&Browser"), &QAction::triggered, this, [this] { startBrowser(this, m_programPaths); });
    mnuEdit->addSeparator()->setObjectName(QStringLiteral("mnuEditorSep"));
    connect(addItem(mnuEdit, "mnuSetPath", "&Set Path"), &QAction::triggered, this,
        [this] { showSetPathsDialog(this, m_userTagsTab->databasePath(), m_programPaths); });
    m_deliveryWayMenu = new DeliveryWayMenu(
        mnuEdit, m_backend, m_ways, [this] { return m_titleBox ? m_titleBox->text() : QString(); },
        [this] { return m_userTagsTab ? m_userTagsTab->databasePath() : QString(); });
}

void MainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(Twips::pixelSize(this, ClientWidth, ClientHeight));
    setCentralWidget(client);

    m_titleLabel = new QLabel(QStringLiteral("Document Title"), client);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    Twips::place(m_titleLabel, 120, 120, 1080, 195);
    m_titleLabel->adjustSize(); // the label sizes itself to its caption

    m_titleBox = new QLineEdit(client);
    m_titleBox->setObjectName(QStringLiteral("txtTitle"));
    Twips::place(m_titleBox, 1320, 60, 5295, 375);
    offerWindowTitles();

    m_tabs = new TabControl(client);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    Twips::place(m_tabs, 60, 480, 6555, 3555);

    QWidget *tagsPage = m_tabs->addPage(QStringLiteral("Tags"));
    QWidget *userTagsPage = m_tabs->addPage(QStringLiteral("User Tags"));
    QWidget *tablePage = m_tabs->addPage(QStringLiteral("Table"));

    for (QPushButton *button :
        addSnippetButtons(tagsPage, tagsTabButtons(), [this](const SnippetButton &row) { tagButtonClicked(row); }))
        m_tagsFocusOrder.append(button);
    m_userTagsTab = new UserTagsTab(userTagsPage, *m_paste, m_programPaths);
    m_tableTab = new TableTab(tablePage, *m_paste);

    setTabOrder();
}

void MainWindow::setTabOrder()
{
    // Document Title, the tab strip, then each page's controls; the controls
    // of hidden pages are skipped by the focus chain.
    QList<QWidget *> chain { m_titleBox, m_tabs->tabBar() };
    chain += m_tagsFocusOrder;
    chain += m_userTagsTab->focusOrder();
    chain += m_tableTab->focusOrder();
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void MainWindow::offerWindowTitles()
{
    // The box stays a plain line edit; the list only helps to fill it.
    m_windowTitles = new QStringListModel(this);
    auto *completer = new QCompleter(m_windowTitles, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_titleBox->setCompleter(completer);
    new PopupClickThrough(completer->popup());
    // Windows come and go: ask again on every edit. The line edit filters
    // the list it has at once; the new one follows as soon as it is read.
    m_titleLister = new WindowTitleLister(m_backend, this);
    connect(m_titleBox, &QLineEdit::textEdited, m_titleLister, &WindowTitleLister::request);
    connect(m_titleLister, &WindowTitleLister::listed, this, &MainWindow::offerTitles);
    connect(m_titleBox, &QLineEdit::textEdited, this, &MainWindow::closeListOnWholeTitle, Qt::QueuedConnection);
}

bool MainWindow::titlesListed() const { return m_titleLister->isIdle(); }

void MainWindow::offerTitles(const QStringList &titles)
{
    if (titles != m_windowTitles->stringList()) {
        m_windowTitles->setStringList(titles);
        // Filter the new list by what is typed, as the line edit does.
        QCompleter *completer = m_titleBox->completer();
        if (m_titleBox->hasFocus() && !m_titleBox->text().isEmpty()) {
            completer->setCompletionPrefix(m_titleBox->text());
            completer->complete();
        }
    }
    closeListOnWholeTitle();
    // What a test driving the window by keys waits for before its next
    // key: a list that closes as a key comes takes the key with it.
    if (tracingDelivery()) {
        const QString state = m_titleBox->completer()->popup()->isVisible() ? QStringLiteral("open")
                                                                             : QStringLiteral("closed");
        traceStep(QStringLiteral("titles offered for '%1', list %2").arg(m_titleBox->text(), state).toUtf8().constData());
    }
}

void MainWindow::closeListOnWholeTitle()
{
    // A box that already holds a whole title needs no list: close it once
    // the line edit has opened it, so the next click goes where it points.
    if (m_windowTitles->stringList().contains(m_titleBox->text(), Qt::CaseInsensitive))
        m_titleBox->completer()->popup()->hide();
}

void MainWindow::tagButtonClicked(const SnippetButton &button)
{
    switch (button.action) {
    case TagAction::Deliver: (*m_paste)(button.snippet); break;
    case TagAction::OpenBaseFont: showFontDialog(this, *m_paste, FontMode::BaseFont); break;
    case TagAction::OpenFont: showFontDialog(this, *m_paste, FontMode::Font); break;
    case TagAction::OpenImage: showImageDialog(this, *m_paste); break;
    case TagAction::OpenColor: showColorDialog(this, *m_paste); break;
    case TagAction::OpenForms: showFormsDialog(this, *m_paste); break;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The first request to close ends the run: close the library, then let
    // the application quit, which closes any window still open.
    if (!m_libraryClosed) {
        m_libraryClosed = true;
        m_userTagsTab->closeLibrary();
    }
    event->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace Tavix
