#pragma once
// The buttons of the "Tags" tab as data: name, caption, place and what a
// click does. Forty-three deliver a fixed snippet; five open a dialog.

#include <QList>
#include <QString>

namespace Tavix {

enum class TagAction { Deliver, OpenBaseFont, OpenFont, OpenImage, OpenColor, OpenForms };

struct SnippetButton {
    QString name; // object name, e.g. "cmdH1"
    QString caption; // e.g. "H1"
    int left = 0; // twips, inside the tab control
    int top = 0;
    int width = 0;
    TagAction action = TagAction::Deliver;
    QString snippet; // empty for dialog buttons
};

constexpr int SnippetButtonHeight = 375;

// The 48 buttons of the "Tags" tab, in keyboard tab order.
const QList<SnippetButton> &tagsTabButtons();

// The document skeleton of New HTML: ten lines joined by CR, no CR at the end.
QString newHtmlSkeleton();

} // namespace Tavix
