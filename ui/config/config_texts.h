#pragma once

#include <QString>

// Texts shared by the configuration windows.
inline const QString kConfigTitle = QStringLiteral("VAV Ozavudaziro");
// The caption of the environment frame while it tells no result of Create.
inline const QString kEnvironmentCaption = QStringLiteral("Configure VAD Working Environment");
inline const QString kSemicolonRefused =
    QStringLiteral("A value may not contain \";\": it would cut the connection string short.");
