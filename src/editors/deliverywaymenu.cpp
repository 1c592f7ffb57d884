/*
 * Adds a submenu that shows and changes how text is delivered to the kind of window currently
 * targeted. Each time the editor menu opens, refresh() looks up the window kind from its title and
 * updates the captions and the check mark. A click goes to choose(), which saves the choice for
 * that kind, applies it to the running program and refreshes again. The kind found by the last
 * refresh links the two steps.
 */
#include "editors/deliverywaymenu.h"

#include "common/messagebox.h"
#include "common/programvalues.h"
#include "delivery/deliveryways.h"
#include "platform/keyboarddelivery.h"
#include "store/databaseerror.h"
#include "store/deliverywaystore.h"

#include <QActionGroup>
#include <QMenu>

namespace Tavix {

namespace {

QString wayCaption(DeliveryWay way) { return way == DeliveryWay::Keys ? QStringLiteral("keys") : QStringLiteral("paste"); }

QAction *addChoice(QMenu *menu, QActionGroup *group, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    group->addAction(action);
    return action;
}

} // namespace

DeliveryWayMenu::DeliveryWayMenu(
    QMenu *editorMenu, KeyboardDelivery &backend, DeliveryWays &ways, TextSource windowTitle, TextSource databasePath)
    : QObject(editorMenu)
    , m_backend(backend)
    , m_ways(ways)
    , m_windowTitle(std::move(windowTitle))
    , m_databasePath(std::move(databasePath))
{
    editorMenu->addSeparator()->setObjectName(QStringLiteral("mnuDeliverySep"));
    m_menu = editorMenu->addMenu(QStringLiteral("&Delivery"));
    m_menu->setObjectName(QStringLiteral("mnuDelivery"));
    m_menu->menuAction()->setObjectName(QStringLiteral("mnuDelivery"));
    // An action group is exclusive by default, so checking one entry unchecks the others.
    auto *group = new QActionGroup(this);
    m_automatic = addChoice(m_menu, group, "mnuDeliveryAutomatic", QStringLiteral("&Automatic"));
    m_keys = addChoice(m_menu, group, "mnuDeliveryKeys", QStringLiteral("&Keys"));
    m_paste = addChoice(m_menu, group, "mnuDeliveryPaste", QStringLiteral("&Paste"));
    // triggered comes from activating an entry, not from setChecked, so the check marks set in
    // refresh() do not lead back into choose().
    connect(group, &QActionGroup::triggered, this, &DeliveryWayMenu::choose);
    connect(editorMenu, &QMenu::aboutToShow, this, &DeliveryWayMenu::refresh);
    refresh();
}

// An unset title source, an empty title and an unknown window all end in an empty kind. The
// submenu is then disabled and falls back to a neutral caption with Automatic checked.
void DeliveryWayMenu::refresh()
{
    const QString title = m_windowTitle ? m_windowTitle() : QString();
    m_kind = title.isEmpty() ? QString() : m_backend.windowKind(title);
    m_menu->setEnabled(!m_kind.isEmpty());
    if (m_kind.isEmpty()) {
        m_menu->setTitle(QStringLiteral("&Delivery (no window has that title)"));
        m_automatic->setText(QStringLiteral("&Automatic"));
        m_automatic->setChecked(true);
        return;
    }
    // Both values go into one arg() call, so a "%2" inside the kind is not taken for a
    // placeholder. A kind named Edit gives "&Delivery into Edit: keys".
    m_menu->setTitle(QStringLiteral("&Delivery into %1: %2").arg(m_kind, wayCaption(m_ways.wayFor(m_kind))));
    m_automatic->setText(QStringLiteral("&Automatic (%1)").arg(wayCaption(defaultWayFor(m_kind))));
    // No stored choice means Automatic is checked, even though the title names the way that
    // results from it.
    const std::optional<DeliveryWay> chosen = m_ways.chosenFor(m_kind);
    (!chosen ? m_automatic : *chosen == DeliveryWay::Keys ? m_keys : m_paste)->setChecked(true);
}

// Uses the kind from the last refresh rather than looking it up again, so the choice applies to
// the window kind the menu was showing.
void DeliveryWayMenu::choose(QAction *chosen)
{
    if (m_kind.isEmpty())
        return;
    // Any entry other than Keys or Paste gives an empty optional, which stands for Automatic.
    const std::optional<DeliveryWay> way = chosen == m_keys ? std::optional(DeliveryWay::Keys)
        : chosen == m_paste                                 ? std::optional(DeliveryWay::Paste)
                                                            : std::nullopt;
    try {
        Store::saveDeliveryWay(m_databasePath ? m_databasePath() : QString(), m_kind, way);
    } catch (const Store::DatabaseError &error) {
        // Still used for this run; the library just could not keep it.
        MessageBox::show(m_menu->parentWidget(), QStringLiteral("Save Error: ") + error.description(), ApplicationTitle, MessageBox::Exclamation);
    }
    // Placed after the try block so it runs whether or not saving worked.
    m_ways.choose(m_kind, way);
    refresh();
}

} // namespace Tavix
