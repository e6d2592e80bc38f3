#pragma once

#include <QString>
#include <optional>

class EngineHost;
class GridPrintDocument;
class GridPrintPreview;
class QPrinter;

// A report's previewed pages printed on the printer its print dialog set up: laid out
// again first where the dialog chose other paper or orientation (the preview then shows
// those pages), each step under a progress window whose close stops it. The text for
// the window's error box when the printer could not be painted on; none when printed or
// stopped by the user.
std::optional<QString> PrintReportPages(EngineHost& host, GridPrintDocument& document, QPrinter& printer,
                                        GridPrintPreview& preview);
