#pragma once

#include <functional>
#include <memory>
#include <string>

// A test's own bound on a wait on a lock, a server or a process: past it the test
// program says what hung, runs lastWords (a frozen server let go, say) and ends at once,
// so that a hang fails in seconds, not at CTest's limit. Gone with the object.
class Deadline {
public:
    Deadline(int seconds, std::string what, std::function<void()> lastWords = {});
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    struct State;
    std::shared_ptr<State> state_;
};
