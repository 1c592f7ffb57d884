#pragma once
// The "Table" tab: sixteen fixed table snippets and the table builder.

#include "snippets/tagsnippets.h"

#include <QList>
#include <QString>
#include <optional>

namespace Tavix {

// The 16 snippet buttons of the "Table" tab, in keyboard tab order.
const QList<SnippetButton> &tableTabButtons();

// A count field read the builder's way: the leading number, rounded half to even.
int tableCount(QStringView fieldText);

// The whole empty table, or nothing when either count is 0.
std::optional<QString> buildTable(QStringView rowsText, QStringView columnsText, const QString &caption, bool border);

} // namespace Tavix
