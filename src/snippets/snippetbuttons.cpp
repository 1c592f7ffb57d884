/*
 * Creates one push button per table row on the page and returns them in row order, which callers
 * can use for keyboard order.
 */
#include "snippets/snippetbuttons.h"

#include "common/twips.h"

#include <QPushButton>

namespace Tavix {

QList<QPushButton *> addSnippetButtons(
    QWidget *page, const QList<SnippetButton> &buttons, const std::function<void(const SnippetButton &)> &onClick)
{
    QList<QPushButton *> created;
    for (const SnippetButton &row : buttons) {
        auto *button = new QPushButton(row.caption, page);
        button->setObjectName(row.name);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        Twips::place(button, row.left, row.top, row.width, SnippetButtonHeight);
        // Handler and row are captured by value, since clicks come long after the caller's list
        // may be gone.
        QObject::connect(button, &QPushButton::clicked, page, [onClick, row] { onClick(row); });
        created.append(button);
    }
    return created;
}

} // namespace Tavix
