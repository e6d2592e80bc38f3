/*
 * Finds the window named "frmFRpt" and casts it to the report's interface.
 */
#include "ui/shared/deflator_report.h"

#include "ui/shared/child_window.h"

DeflatorReport* DeflatorReport::openReport() {
    return dynamic_cast<DeflatorReport*>(ChildWindow::openWindowNamed(QStringLiteral("frmFRpt")));
}
