#pragma once

#include "platform/workbook/cell_address.h"
#include "platform/workbook/workbook_reader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// What libxlsxwriter cannot write, put into the package it wrote. It stores a formula's
// result as a number or a text only, a number with 16 digits, a sheet's protection with a
// password it hashes itself, hidden sheets and names as visible as their kind allows, and
// always the 1900 date system; it writes an array formula and merged cells into every
// cell of their blocks, so a block over the whole sheet would take billions of cells.
// Sheets, rows and columns count from 1. A fix of a cell is kept small, for a sheet of
// millions of cells may need one for each.
struct CellFix {
    enum class Kind : quint8 {
        Error,       // a formula's result written as its text ("#N/A")
        Boolean,     // a formula's result written as "TRUE" or "FALSE"
        Number,      // a number whose 16 digits read back as another: in its shortest exact text
        Blanks,      // a formula's text result with blanks at an end, which a reader keeps only so told
        ArrayBlock,  // a formula entered as an array over a block (of PackageFixes::blocks)
    };
    int row = 1;
    int col = 1;
    Kind kind = Kind::Number;
    int block = -1;
    double number = 0;
};

struct PackageFixes {
    // By sheet, in the order of the sheet's rows and columns; a cell may have more than one.
    QHash<int, QList<CellFix>> cells;
    QList<CellRange> blocks;  // the blocks of the array formulas
    // A protected sheet's attributes of its protection as a workbook stored them (the
    // password's hash among them), in place of the ones written.
    QHash<int, QList<std::pair<QString, QString>>> protections;
    QHash<int, PageLayout> pageLayouts;   // by sheet: how it prints, as a workbook gave it
    QHash<int, QList<CellRange>> merges;  // by sheet: its merged blocks, none overlapping another
    QSet<int> veryHidden;                 // sheets hidden so that only a program shows them again
    // Names to be hidden: the name and the sheet it belongs to (0 for the whole book).
    QList<std::pair<QString, int>> hiddenNames;
    bool date1904 = false;
    // The font of the cells without a format of their own, a <font> element, in place of
    // the writer's; empty to keep the writer's.
    QByteArray defaultFont;

    bool isEmpty() const {
        return cells.isEmpty() && protections.isEmpty() && pageLayouts.isEmpty() && merges.isEmpty() &&
               veryHidden.isEmpty() && hiddenNames.isEmpty() && !date1904 && defaultFont.isEmpty();
    }
};

// The text of a number that reads back as the same double, when the writer's 16 digits
// would not; empty when they do.
QByteArray ExactNumberText(double value);

// Rewrites the package at path with the fixes; the other parts are copied as they are. A
// sheet's part goes through a few rows at a time, so that the rewrite needs no memory for
// its size. False, with the reason, when the package cannot be read or written.
bool FixWrittenPackage(const QString& path, const PackageFixes& fixes, QString* error);
