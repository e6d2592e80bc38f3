#include "tests/support/windows_code.h"

#include <cstdint>
#include <execinfo.h>
#include <vector>

// Defined by the link (windows_code.ld).
extern "C" const char vad_windows_code_start[];
extern "C" const char vad_windows_code_end[];

bool windowsCodeCalls() {
    std::vector<void*> frames(128);
    int count = 0;
    while ((count = ::backtrace(frames.data(), static_cast<int>(frames.size()))) == static_cast<int>(frames.size()))
        frames.resize(frames.size() * 2);
    const auto start = reinterpret_cast<std::uintptr_t>(vad_windows_code_start);
    const auto end = reinterpret_cast<std::uintptr_t>(vad_windows_code_end);
    // A frame's return address follows its call: a call that ends the section returns to its end.
    for (int i = 0; i < count; ++i) {
        const auto returnTo = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (returnTo > start && returnTo <= end)
            return true;
    }
    return false;
}
