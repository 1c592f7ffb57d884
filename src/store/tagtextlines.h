#pragma once
// A tag's text is stored with CR LF after each line, the way the user typed
// it; the multi-line box works with "\n" alone. Converted at the box.

#include <QString>

namespace Tavix::Store {

// Stored text -> box text: CR LF, and any lone CR or LF, become "\n".
QString boxTextFromStored(const QString &stored);

// Box text -> stored text: every "\n" becomes CR LF.
QString storedTextFromBox(const QString &box);

} // namespace Tavix::Store
