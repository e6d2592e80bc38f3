#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The marks of the price grids.
// An imputed price: red text (bold), stored with the flag "Imputed".
inline const QColor kImputedColor(255, 0, 0);
inline const QString kImputedFlag = QStringLiteral("Imputed");
inline const QString kActualFlag = QStringLiteral("Actual");
// A cell the user changed.
inline const QColor kEditedColor(255, 255, 0);
// The lock mark of product rows, which take no typing by click and open no history.
inline const QColor kLockColor(0xD4, 0xD0, 0xC8);
inline const QColor kProductTextColor(0, 0, 255);
inline const QColor kVarietyColor(255, 255, 255);

// The small picture in the code cell of a variety row: its price history opens there.
QPixmap VarietyIcon();
