#pragma once
// MainWindow, the program's main window, and how the parts fit together:
//  - Document Title (txtTitle) names the editor window; PasteTag()
//    (delivery/) reads it on every delivery and hands the text to the
//    platform's KeyboardDelivery (platform/), which activates that window
//    and types. While the user types there, a completion list offers the
//    titles of the open windows that contain the typed text.
//  - The tab control (SSTab1) holds three tabs. "Tags" and "Table" are
//    built from the snippet tables in snippets/; every snippet button ends
//    in PasteTag(). "User Tags" (snippets/) browses the user tag library
//    kept in store/, opened at start-up.
//  - The five dialog buttons open the tag dialogs of dialogs/, the Editor
//    menu starts programs and opens Set Paths (editors/).
//  - Closing the window closes the library and ends the program.

#include "store/pathsettings.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QCompleter;
class QLabel;
class QLineEdit;
class QMenu;
class QStringListModel;

namespace Tavix {

class DeliveryQueue;
class DeliveryWayMenu;
class DeliveryWays;
class KeyboardDelivery;
class PasteTag;
class TabControl;
class TableTab;
class UserTagsTab;
class WindowTitleLister;
struct SnippetButton;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Deliveries go through queue; backend lists the windows for Document
    // Title's completion. ways holds the user's keys-or-paste choices, read
    // from the library at start-up; without it the window keeps its own.
    MainWindow(DeliveryQueue &queue, KeyboardDelivery &backend, DeliveryWays *ways = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    QLineEdit *titleBox() const { return m_titleBox; }
    // No listing of windows for Document Title runs or waits to be told.
    bool titlesListed() const;
    TabControl *tabControl() const { return m_tabs; }
    DeliveryWayMenu *deliveryWayMenu() const { return m_deliveryWayMenu; }
    // The external programs' paths, read from the library at start-up and
    // set by Set Paths.
    ProgramPaths &programPaths() { return m_programPaths; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void setTabOrder();
    void offerWindowTitles();
    void offerTitles(const QStringList &titles);
    void closeListOnWholeTitle();
    void tagButtonClicked(const SnippetButton &button);

    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_titleBox = nullptr;
    QStringListModel *m_windowTitles = nullptr;
    WindowTitleLister *m_titleLister = nullptr;
    TabControl *m_tabs = nullptr;
    TableTab *m_tableTab = nullptr;
    UserTagsTab *m_userTagsTab = nullptr;
    QList<QWidget *> m_tagsFocusOrder;
    bool m_libraryClosed = false;
    KeyboardDelivery &m_backend;
    std::unique_ptr<DeliveryWays> m_ownWays;
    DeliveryWays &m_ways;
    PasteTag *m_paste = nullptr;
    DeliveryWayMenu *m_deliveryWayMenu = nullptr;
    ProgramPaths m_programPaths;
};

} // namespace Tavix
