#pragma once

#include "engine/store/changed_since_read.h"

// The records an outlet's rows stand under, for the saves that write those rows: nothing
// is written under an outlet deleted, or under a product or variety code deleted or
// renamed, since the window read them.

// The outlet (its row in tblEst).
StandingRecord standingOutlet(int estSN);
// The product or variety of the outlet under code (its row in tblProd).
StandingRecord standingCode(int estSN, const QString& code);
// Both, for a row of a product's or variety's own (a price, a weight, a note).
QList<StandingRecord> standingOutletAndCode(int estSN, const QString& code);
