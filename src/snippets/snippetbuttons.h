#pragma once
// Puts a table of snippet buttons on a tab page; every button's click goes to
// one handler that receives the button's row.

#include "snippets/tagsnippets.h"

#include <QList>
#include <functional>

class QPushButton;
class QWidget;

namespace Tavix {

QList<QPushButton *> addSnippetButtons(
    QWidget *page, const QList<SnippetButton> &buttons, const std::function<void(const SnippetButton &)> &onClick);

} // namespace Tavix
