#include "app/active_window_routes.h"

namespace ActiveWindowRoutes {

const QList<WindowRoute>& routes() {
    // Margins in twips: 740 at the sides and an inch at top and bottom for the grids
    // printed with the dialog.
    const PrintLayout reportGrid{{}, true, 740, 1440};
    auto grid = [&](const QString& documentName) {
        PrintLayout layout = reportGrid;
        layout.documentName = documentName;
        return layout;
    };
    static const QList<WindowRoute> rows = {
        // window, save, delete, refresh, print
        {QStringLiteral("frmEstNew"), true, true, true, std::nullopt},
        {QStringLiteral("frmProd"), true, true, false, std::nullopt},
        {QStringLiteral("frmPrice"), true, false, false, std::nullopt},
        {QStringLiteral("frmEstEdit"), false, false, true, grid(QStringLiteral("Edit Outlet"))},
        {QStringLiteral("frmReport"), false, false, false, grid(QStringLiteral("VAD Index"))},
        {QStringLiteral("frmCompile1"), false, false, false, grid(QStringLiteral("Preview Data"))},
        // The price history editor prints at once, an inch from every edge.
        {QStringLiteral("frmEditPrice"), false, false, false,
         PrintLayout{QStringLiteral("Edit Price"), false, 1440, 1440}},
    };
    return rows;
}

const WindowRoute* find(const QString& window) {
    for (const WindowRoute& row : routes())
        if (row.window == window)
            return &row;
    return nullptr;
}

}  // namespace ActiveWindowRoutes
