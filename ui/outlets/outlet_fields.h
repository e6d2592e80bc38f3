#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The outlet status list and the group label of the outlet window.

// The eight status texts in list order; the position stands for a status code.
const QStringList& OutletStatusTexts();
// The position "Initiated and reported", which a new outlet starts with.
inline constexpr int kReportingStatusPosition = 3;
// The position "Unknown", shown for every stored code the list does not hold.
inline constexpr int kUnknownStatusPosition = 7;

// The status code a list position stores: 7 ("Unknown") for position 7 and for no
// position at all (a typed text).
int StatusCodeOfPosition(int position);
// The list position of a stored status: "Unknown" for 4, 7, 0, Null and every code the
// list does not hold.
int StatusPositionOfCode(const QVariant& stored);

// The label of a sample group: "Certainty Outlet Group" for group 1, "Probability
// Selected Group " and the group for any other whole number, empty for a text that is
// no whole number.
QString SampleGroupLabel(const QString& group);
