#pragma once

struct EngineContext;

// modZORVMain.CreateExcelInput: after the user's yes, a copy of the empty data input
// workbook of the data folder ("DIZ DataInput.xlsx") is made in the temporary folder and
// handed to the desktop's spreadsheet program; the system neither fills nor keeps it.
void CreateExcelInput(const EngineContext& context);
