#pragma once
// The "Table" tab: its sixteen snippet buttons and the table builder.

#include <QList>
#include <QObject>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Tavix {

class PasteTag;

class TableTab : public QObject {
    Q_OBJECT
public:
    TableTab(QWidget *page, const PasteTag &paste);

    // The tab's controls in keyboard order.
    QList<QWidget *> focusOrder() const { return m_focusOrder; }

    // Build: delivers the whole table, or nothing when a count is 0.
    void buildClicked();

private:
    QLineEdit *columnsBox = nullptr;
    QLineEdit *rowsBox = nullptr;
    QLineEdit *captionBox = nullptr;
    QCheckBox *borderCheck = nullptr;
    QPushButton *buildButton = nullptr;
    QList<QWidget *> m_focusOrder;
    const PasteTag &m_paste;
};

} // namespace Tavix
