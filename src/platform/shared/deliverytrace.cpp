#include "platform/shared/deliverytrace.h"

#include <QtGlobal>
#include <chrono>
#include <cstdio>

namespace Tavix {

bool tracingDelivery()
{
    static const bool tracing = qEnvironmentVariableIntValue("TAVIX_DEBUG_DELIVERY") == 1;
    return tracing;
}

void traceStep(const char *step)
{
    if (!tracingDelivery())
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // One call, one line: steps come from several threads.
    std::fprintf(stderr, "tavix: at %.6f %s\n", std::chrono::duration<double>(now).count(), step);
}

} // namespace Tavix
