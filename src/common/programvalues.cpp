#include "common/programvalues.h"

namespace Tavix {

QString QuoteChar;
QString Wordpadpath;
QString NotepadPath;
QString UserEditorPath;
QString BrowserPath;

} // namespace Tavix
