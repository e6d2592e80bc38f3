#pragma once

// Root passes file permissions by: it reads and writes a file whatever its mode says,
// through two capabilities (overriding the permissions, and reading and searching
// anything). A test of what the permissions refuse, run with them, runs again alone in a
// process of its own without them (setpriv drops them; the process keeps its user, so it
// still reaches the build tree and its data as the owner), and takes that run's verdict.
//
// True when the permissions bind this process: the test goes on here. False when it ran,
// or could not run, in that other process: its verdict, or a skip that says why it could
// not run, is then on the test, which is to return.
bool FilePermissionsBind();
