#pragma once
// The "User Tags" tab and the library connection it works on.

#include <QList>
#include <QObject>

class QWidget;

namespace Tavix {

class UserTagsTab : public QObject {
    Q_OBJECT
public:
    explicit UserTagsTab(QWidget *page);

    // Start-up: read the settings row, open the library, show its first row.
    void openAtStartup();
    // Shows the current row of the library in the tab's boxes.
    void LoadFields();
    // Exit: close the library connection, ignoring every failure.
    void closeLibrary();

    QList<QWidget *> focusOrder() const { return m_focusOrder; }

private:
    QList<QWidget *> m_focusOrder;
};

} // namespace Tavix
