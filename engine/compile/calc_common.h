#pragma once

#include "engine/compile/index_result.h"

#include <QString>

// Texts of the calculators' refusals.
namespace CalcMessage {
// Bad input data: the description every calculator raises.
QString critical();
// A build the user cancelled reaches the calculator with no rows.
QString cancelled();
// A stop heard once the price array was built, before the save began.
QString calculationCancelled();
// A save the user cancelled: everything it wrote was taken back.
QString saveCancelled();
// A chained compilation whose previous month has no stored compilation.
QString noStoredPrevious();
// The three months hold no price row.
QString noPriceData();
}  // namespace CalcMessage

// Raises the refusals for a chain a calculator cannot work on (a cancelled build, a
// chained build without its previous compilation), with the calculator's source.
void checkChainState(const PriceChain& chain, const QString& source);
