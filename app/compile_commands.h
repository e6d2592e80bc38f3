#pragma once

class MDIppi;

// Opens the compilation window ("frmCompile1", and with its preview
// "frmCompile1.cmdOK_Click") in the main window, and its report windows beside it.
void provideCompileCommands(MDIppi& main);
