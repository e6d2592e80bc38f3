#pragma once

// Whether the windows' code (the libraries of the layers that run on the windows' thread,
// gathered by the screen test programs' link into a section of their own,
// windows_code.ld) is among the callers of the code that asks: some frame of this
// thread's stack returns into it. A window's function whose last act is a call (a tail
// call) leaves no frame of its own, so that call is told only where a frame of its
// caller's in the windows' code remains.
bool windowsCodeCalls();
