#pragma once
// The moments of a delivery's steps, for finding where its time goes: with
// TAVIX_DEBUG_DELIVERY=1 each step writes "tavix: at SECONDS STEP" to
// standard error, SECONDS on the wall clock (since the epoch, to the
// microsecond), so that a benchmark can set them against its own clock.
// Otherwise a step costs one test of a flag.

namespace Tavix {

bool tracingDelivery();
void traceStep(const char *step);

} // namespace Tavix
