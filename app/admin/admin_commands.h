#pragma once

// Gives the main window and the configuration window the administration commands:
// "frmDBTransition", "frmUpdate" and "modUtil.DiagnoseRepairAndCompact".
void provideAdminCommands();
