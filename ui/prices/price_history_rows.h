#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class QueryResult;

// The validation threshold of the price history: the setting's text, or "0.20" when the
// setting is empty.
QString PriceChangeThresholdText(const QString& setting);
// The threshold as a number; a text that is no number gives 0 (every change then counts).
double PriceChangeThreshold(const QString& text);

// One observation of a price history, as its grid row shows it.
struct PriceHistoryRow {
    QVariant date;   // as stored
    QVariant price;  // as stored; Null shows as an empty cell
    // The change to the previous observation as the text of the ratio (at most 15
    // significant digits), or "n.a." for the first observation and next to a price of
    // 0 or none.
    QString change;
    bool imputed = false;  // flagged "Imputed"
    bool hasNote = false;  // the observation carries a note
};

// The observations of code among GetProdAndPrice's rows, in their order; a stored code
// matches after its surrounding blanks are trimmed, with its letter case.
QList<PriceHistoryRow> BuildPriceHistoryRows(const QueryResult& rows, const QString& code);

// Whether a change cell reaches the threshold (either way); nothing for "n.a." or a text
// that is no number, which keep their colour.
std::optional<bool> ChangeReachesThreshold(const QString& change, double threshold);
