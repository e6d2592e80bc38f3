#pragma once

#include <QString>
#include <QStringList>

// Converts files with LibreOffice without a screen (Debian's libreoffice-calc-nogui, which
// the test command installs), all in one start of it: each file becomes outDir/<its
// name>.<format> ("csv" gives the first sheet's shown values). The test program's own
// profile, so that test programs running at once do not meet. False when it fails.
bool ConvertWithLibreOffice(const QStringList& files, const QString& format, const QString& outDir);
