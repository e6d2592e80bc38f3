#pragma once

#include <QString>
#include <QStringList>

// How LibreOffice takes a workbook's formulas: with the values stored in the file, or
// each computed anew on load (its setting "Recalculation on File Load: Always"), so that
// what it writes are its own results.
enum class OfficeFormulas { AsStored, Recomputed };

// Converts files with LibreOffice without a screen (Debian's libreoffice-calc-nogui, which
// the test command installs), all in one start of it: each file becomes outDir/<its
// name>.<format> ("csv" gives the first sheet's shown values). The test program's own
// profile for each way, so that test programs running at once do not meet. False when it
// fails.
bool ConvertWithLibreOffice(const QStringList& files, const QString& format, const QString& outDir,
                            OfficeFormulas formulas = OfficeFormulas::AsStored);
