#pragma once
// Whether a local process is at rest: every one of its threads asleep and
// its CPU time standing still. An editor that sleeps has handled every key
// it has read; where nothing else tells how far an editor has got, this
// does, for an editor that runs on this machine.

#include <QByteArray>
#include <chrono>
#include <functional>

namespace Tavix {

// CPU time of every thread of a process, in nanoseconds, while none of them
// is running or waiting to run; -1 when one is, or the process is gone.
long long idleCpuNanoseconds(long pid);

// The process is still there.
bool processRuns(long pid);

// The process has a library loaded whose file name starts so, such as
// "libQt5WaylandClient.so"; false when that cannot be read.
bool processLoads(long pid, const QByteArray &libraryName);

// How a wait for a process to come to rest ended.
enum class RestWait { AtRest, Gone, OutOfPatience, Stopped };

// Waits until the process has stood still (idleCpuNanoseconds unchanged)
// on two probes running, probing every probe; look() runs before each
// probe, stop() ends the wait. An editor that never rests is waited for
// no longer than patience.
RestWait waitUntilAtRest(long pid, std::chrono::milliseconds probe, std::chrono::milliseconds patience,
    const std::function<bool()> &stop = {}, const std::function<void()> &look = {});

} // namespace Tavix
