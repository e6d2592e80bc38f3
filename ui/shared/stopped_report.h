#pragma once

#include <QString>
#include <functional>

class EngineHost;

// What every window that previews or reports does when its work ends before its result,
// however it was stopped (its user's close of the progress window, a Cancel, a bound, a
// lost server): `clear` takes from the window every number it showed, for they belong to
// an earlier choice or to half of this one, and its user reads that `what` stopped ("The preview").
// A window whose earlier report still matches every choice it shows may keep it and tell
// alone (`clear` empty).
void ShowReportStopped(EngineHost& host, const QString& what, const std::function<void()>& clear);

// The text the user reads.
QString ReportStoppedText(const QString& what);
