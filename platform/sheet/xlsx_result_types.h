#pragma once

#include <QList>
#include <QString>

// libxlsxwriter stores a formula's result as a number or a text only. A formula whose
// result is a Boolean or an error is written with that result as text ("TRUE", "#N/A");
// this gives those cells their own type afterwards, so that every reader sees TRUE and
// the error, not a text. Sheets, rows and columns count from 1.
struct TypedResult {
    int sheet = 1;
    int row = 1;
    int col = 1;
    bool isError = false;  // else a Boolean
};

// Rewrites the package at path with those cells typed; the other parts are copied as
// they are. False, with the reason, when the package cannot be read or written.
bool TypeFormulaResults(const QString& path, QList<TypedResult> cells, QString* error);
