#pragma once

#include <functional>
#include <utility>

// A stand-in for a window whose loader reads the database itself, compiled into the
// windows' code of the screen test programs (tests/support/windows_code.ld): for the
// test of the check that a window's code runs no statement on the windows' thread.
class PlantedWindow {
public:
    explicit PlantedWindow(std::function<void()> read) : read_(std::move(read)) {}
    // Reads, as a window's loader that a test calls directly would.
    void load();
    bool loaded() const { return loaded_; }

private:
    std::function<void()> read_;
    bool loaded_ = false;
};
