#include "platform/shared/sessiondesktop.h"

#include <QStringList>

namespace Tavix {

bool waylandSessionOf(const QString &desktop)
{
    if (qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland")
        || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(desktop, Qt::CaseInsensitive);
}

} // namespace Tavix
