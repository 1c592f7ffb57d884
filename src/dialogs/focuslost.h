#pragma once
// Loss of the keyboard focus to another control of the same window, the
// moment at which fields are checked or recomputed. The focus passing to
// another window (a message box, the editor) is no such loss.

#include <functional>

class QWidget;

namespace Tavix {

// Runs handler each time widget loses the focus to another control. When
// the loss comes from a mouse press the handler runs before the press
// reaches the clicked control, so its click sees what the handler did.
void onFocusLost(QWidget *widget, std::function<void()> handler);

// Called from a focus-lost handler that showed a message: the mouse press
// that moved the focus, if any, is dropped (elsewhere this does nothing), so the button it was aimed at
// neither clicks nor stays half pressed under a closed message box.
void dropClickThatMovedFocus();

} // namespace Tavix
