#pragma once

// Hands the memory a finished piece of work freed back to the system, so that the
// process's size follows what it holds, not what it once held.
void GiveBackFreedMemory();
