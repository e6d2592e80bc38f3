#pragma once

#include <QString>

// Texts shared by the configuration windows.
inline const QString kConfigTitle = QStringLiteral("VAV Ozavudaziro");
inline const QString kSemicolonRefused =
    QStringLiteral("A value may not contain \";\": it would cut the connection string short.");
