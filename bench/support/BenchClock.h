#pragma once
// The stopwatch every benchmark times its work with: wall-clock seconds of
// one call, on the steady clock.
#include <chrono>
#include <functional>

namespace kvbench {

inline double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace kvbench
