/*
 * Four program-wide strings, each empty until something assigns it.
 */
#include "common/programvalues.h"

namespace Tavix {

QString Wordpadpath;
QString NotepadPath;
QString UserEditorPath;
QString BrowserPath;

} // namespace Tavix
