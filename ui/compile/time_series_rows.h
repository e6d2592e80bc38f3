#pragma once

#include "engine/queries/time_series.h"

#include <QBitArray>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

struct EngineContext;

// The choices of one build of the time-series report.
struct TimeSeriesChoices {
    SeriesContents contents = SeriesContents::Index;
    int method = 4;   // the CompileMethod code of the stored reports
    int formula = 5;  // the ImputeFormula code
    bool area = true;
    bool level = true;
    bool code = true;
    bool desc = true;
    QDate start;
    int periods = 1;
};

// The months of a report: the start as given, then the first day of each next month.
QList<QDate> TimeSeriesMonths(const QDate& start, int periods);

// "ID", the headings of the ticked descriptive columns ("Area", "Level", "Code",
// "Desc"), then one "MM/yyyy" heading per month.
QStringList TimeSeriesHeadings(const TimeSeriesChoices& choices, const QList<QDate>& months);

// The table of one build: one row per area, code and outlet serial number, ordered by
// area and code (by their bytes) and then serial number. A row holds the serial number,
// the ticked descriptive columns and one value per month (Null where none is stored).
struct TimeSeriesTable {
    QStringList headings;
    QList<QVariantList> rows;
    QList<int> levels;         // each row's level, shown or not
    QList<QBitArray> imputed;  // per row and month: the stored flag reads "Imputed"
    int firstMonthCol = 1;

    int months() const { return int(headings.size()) - firstMonthCol; }
};

enum class TimeSeriesEnd { Built, NoData, Cancelled };

struct TimeSeriesBuild {
    TimeSeriesEnd end = TimeSeriesEnd::NoData;
    // Cancelled: the rows as far as their month cells were filled.
    TimeSeriesTable table;
};

// Reads the stored rows of the chosen months, method and formula and makes the table:
// each cell found by its key, so the work grows with the number of stored rows. Of two
// stored rows in one cell the one with the earlier Curr_Date, then the earlier
// Report_Date, then the lower level, then the lower value gives it. The rows are read
// beside the event loop (a progress display opens when that takes over a second); the
// month cells are then filled month by month under the progress display. Closing it
// cancels the read at the next turn of the event loop, the fill at the next cell of a
// small table (every few hundred of a national one). Writes the status line and ends on
// "Ready..." with the cancel flag cleared. A database error is raised as the AppError
// it is.
TimeSeriesBuild BuildTimeSeriesTable(const EngineContext& context, const TimeSeriesChoices& choices);
