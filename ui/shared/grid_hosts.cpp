/*
 * Holds the table of windows with a grid menu and looks windows up in it. HostGrid goes from a
 * window's objectName to its row, then from the row's grid name to the child widget.
 */
#include "ui/shared/grid_hosts.h"

#include "platform/ui/flex_grid.h"

#include <QWidget>

const QList<GridHost>& GridHosts() {
    using A = GridHost::Aggregates;
    // Built once and never changed, so the pointers FindGridHost gives into it stay valid. Values
    // follow GridHost's field order: frmStats has its serial number in column 7 and its product
    // code in 1.
    static const QList<GridHost> hosts = {
        // form, grid, outlet SN, outlet name, outlet ID, product code, rows of several outlets
        {QStringLiteral("frmEstEdit"), QStringLiteral("fg1"), 5, 1, 0, -1, A::None},
        {QStringLiteral("frmEstSel"), QStringLiteral("fg1"), 5, 1, 0, -1, A::None},
        {QStringLiteral("frmDataChecker"), QStringLiteral("flex"), 5, 1, 0, 2, A::None},
        {QStringLiteral("frmDiveIndicator"), QStringLiteral("flex"), 8, 4, 0, -1, A::None},
        {QStringLiteral("frmCompile1"), QStringLiteral("fg"), 8, -1, -1, 2, A::Preview},
        {QStringLiteral("frmStats"), QStringLiteral("fg"), 7, -1, -1, 1, A::Quiet},
        {QStringLiteral("frmReport"), QStringLiteral("fgR"), 8, -1, -1, 3, A::Report},
    };
    return hosts;
}

const GridHost* FindGridHost(const QString& form) {
    for (const GridHost& host : GridHosts())
        if (host.form == form)
            return &host;
    return nullptr;
}

FlexGrid* HostGrid(const QWidget& window) {
    const GridHost* host = FindGridHost(window.objectName());
    return host ? window.findChild<FlexGrid*>(host->grid) : nullptr;
}
