#pragma once

// Hands the memory a finished piece of work freed back to the system, so that the
// process's size follows what it holds, not what it once held.
void GiveBackFreedMemory();

// Has every block of 256 KiB or more mapped on its own, so that it goes back to the
// system the moment it is freed. Left alone, glibc raises that bound to the largest
// block freed so far; the large arrays of one compilation then land in the heap, and
// what they leave there when freed adds to the size of the next. Called once, first
// thing, by a program.
void MapLargeBlocksApart();
