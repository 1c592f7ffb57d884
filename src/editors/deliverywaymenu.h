#pragma once
// The Editor menu's Delivery submenu: how texts go into the window that
// Document Title names, by its kind (the program the desktop says it
// belongs to). Automatic is the default way for that kind; Keys and Paste
// are the user's own choice, kept in the library and used from the next
// delivery on. The submenu names the kind and the way it gets now.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace Tavix {

class DeliveryWays;
class KeyboardDelivery;

class DeliveryWayMenu : public QObject {
    Q_OBJECT
public:
    using TextSource = std::function<QString()>;

    // Adds the submenu to editorMenu; it looks the window up each time
    // editorMenu opens. A choice is stored in the library databasePath gives.
    DeliveryWayMenu(QMenu *editorMenu, KeyboardDelivery &backend, DeliveryWays &ways, TextSource windowTitle,
        TextSource databasePath);

    QMenu *menu() const { return m_menu; }
    // The kind the submenu speaks of, as last looked up.
    QString windowKind() const { return m_kind; }

    // Looks the window up again and shows its kind and way.
    void refresh();

private:
    void choose(QAction *chosen);

    KeyboardDelivery &m_backend;
    DeliveryWays &m_ways;
    TextSource m_windowTitle;
    TextSource m_databasePath;
    QMenu *m_menu = nullptr;
    QAction *m_automatic = nullptr;
    QAction *m_keys = nullptr;
    QAction *m_paste = nullptr;
    QString m_kind;
};

} // namespace Tavix
