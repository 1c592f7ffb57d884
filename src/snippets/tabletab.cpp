/*
 * Lays out the "Table" tab and connects it to the paste target. The snippet buttons paste their
 * row's fixed text, while the Build button reads the fields at the moment of the click and pastes
 * the table made from them. The controls are children of the page, which deletes them and this
 * object with it. The paste target is held by reference and must outlive the tab.
 */
#include "snippets/tabletab.h"

#include "common/twips.h"
#include "delivery/pastetag.h"
#include "snippets/snippetbuttons.h"
#include "snippets/tablesnippets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Tavix {

namespace {

template <typename Widget> Widget *make(QWidget *page, const char *name, int left, int top, int width, int height)
{
    auto *widget = new Widget(page);
    widget->setObjectName(QString::fromLatin1(name));
    Twips::place(widget, left, top, width, height);
    return widget;
}

// The labels share one column that ends at 675, left of the fields that start at 780; only the top
// differs.
QLabel *label(QWidget *page, const char *name, const char *caption, int top)
{
    auto *result = make<QLabel>(page, name, 60, top, 615, 255);
    result->setText(QString::fromLatin1(caption));
    return result;
}

} // namespace

TableTab::TableTab(QWidget *page, const PasteTag &paste)
    : QObject(page)
    , m_paste(paste)
{
    const auto buttons
        = addSnippetButtons(page, tableTabButtons(), [this](const SnippetButton &row) { m_paste(row.snippet); });
    // Added one at a time because the focus list holds QWidget pointers, not QPushButton pointers.
    // The builder's controls follow at the end of the constructor.
    for (QPushButton *button : buttons)
        m_focusOrder.append(button);

    label(page, "lblColumns", "Columns", 2040);
    columnsBox = make<QLineEdit>(page, "txtTableColumn", 780, 2040, 855, 285);
    columnsBox->setMaxLength(2);
    label(page, "lblRows", "Rows", 2400);
    rowsBox = make<QLineEdit>(page, "txtTableRows", 780, 2400, 855, 285);
    rowsBox->setMaxLength(2);
    buildButton = make<QPushButton>(page, "cmdBuild", 1740, 2280, 675, 375);
    buildButton->setText(QStringLiteral("Build"));
    buildButton->setAutoDefault(false);
    label(page, "lblCaption", "Caption", 2760);
    captionBox = make<QLineEdit>(page, "txtCaption", 780, 2760, 1695, 285);
    borderCheck = make<QCheckBox>(page, "chkBorder", 780, 3120, 855, 255);
    borderCheck->setText(QStringLiteral("Border"));

    connect(buildButton, &QPushButton::clicked, this, &TableTab::buildClicked);
    m_focusOrder << columnsBox << rowsBox << buildButton << captionBox << borderCheck;
}

void TableTab::buildClicked()
{
    // Rows go first here although the form shows columns first. Both are plain texts, so swapping
    // them would compile and silently turn the table round.
    const auto table = buildTable(rowsBox->text(), columnsBox->text(), captionBox->text(), borderCheck->isChecked());
    if (table)
        m_paste(*table);
}

} // namespace Tavix
