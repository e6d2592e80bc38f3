#pragma once

#include <functional>

class MainWindow;

// The whole run of the program: its start-up, its main window until the user closes it,
// and its end. whenShown, if given, runs once the main window is shown and loaded (a
// test's child program drives it from there); the program itself passes none.
int RunProgram(int argc, char** argv, const std::function<void(MainWindow&)>& whenShown = {});
