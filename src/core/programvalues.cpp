/*
 * Defines the shared program values: empty strings and a zero FontMode.
 */
#include "core/programvalues.h"

namespace Tavix {

QString QuoteChar;
qint16 FontMode = 0;
QString Wordpadpath;
QString NotepadPath;
QString UserEditorPath;
QString BrowserPath;
QString DatabasePath;

} // namespace Tavix
