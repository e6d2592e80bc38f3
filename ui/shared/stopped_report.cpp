#include "ui/shared/stopped_report.h"

#include "engine/store/engine_host.h"

QString ReportStoppedText(const QString& what) {
    return QStringLiteral("%1 was stopped before its result was ready, so nothing of it is shown. "
                          "Please start it again.")
        .arg(what);
}

void ShowReportStopped(EngineHost& host, const QString& what, const std::function<void()>& clear) {
    if (clear)
        clear();
    host.showMessage(ReportStoppedText(what));
}
