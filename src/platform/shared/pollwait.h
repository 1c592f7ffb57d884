#pragma once
// A wait on a desktop that tells of a change only when asked.

#include <chrono>
#include <functional>
#include <thread>

namespace Tavix {

// Asks done() every interval until it holds (true) or limit has passed (false).
inline bool pollUntil(
    std::chrono::milliseconds limit, std::chrono::milliseconds interval, const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

} // namespace Tavix
