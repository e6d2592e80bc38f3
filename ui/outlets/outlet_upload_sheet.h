#pragma once

class MainFrame;
struct EngineContext;

// "Batch Edit/Upload" of the outlet window: every stored outlet into the worksheet window
// as the outlet sheet that its "Save to VAD Database" reads back (warning in B1, headings
// in row 2, one outlet a row from row 3, the serial numbers in the hidden column A).
// Written over the book without clearing it. A failing read is raised.
namespace OutletUploadSheet {

void WriteOutletSheet(EngineContext& context, MainFrame& frame);

}  // namespace OutletUploadSheet
