#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class QWidget;
class QueryResult;
struct EngineContext;

// The price input workbook: for the products and varieties of chosen outlets (the
// basket, 13 fields a row as ZOREngine::GetEstProd gives them), one protected sheet with
// one unlocked yellow price column per month that data collectors fill in the field.

// Appends the rows of one outlet's basket (GetEstProd) to the basket; an empty result
// adds nothing, and the first non-empty one becomes the basket.
void AppendBasketRows(QueryResult& basket, const QueryResult& rows);

// The months of the workbook: the first as chosen, then the first days of the months after.
QList<QDate> WorkbookMonths(const QDate& first, int count);

// The stored price of an outlet's code in a month, 0 when there is none.
using PriceLookup = std::function<double(int estSN, const QString& code, const QDate& month)>;

// The three-digit password that protects the sheet (the setting, or the house default).
QString SheetProtectionPassword();

// Writes the workbook into path. Throws AppError when the basket has no rows, a price
// cannot be read or the file cannot be written; no file is left then.
void WritePriceInputWorkbook(const QString& path, const QueryResult& basket, const QList<QDate>& months,
                             const PriceLookup& price, const QString& password);

// modUtil.CreatePriceReinputWorkbook: asks for the months (frmSelPeriod), writes the
// workbook into the program's temporary folder and names it in gExcelFile. False when
// the user cancelled or the workbook could not be made (the user has been told).
bool CreatePriceReinputWorkbook(EngineContext& context, const QueryResult& basket, QWidget* parent = nullptr);

// The same for months already chosen, into a given file (empty: a new temporary file).
bool BuildPriceReinputWorkbook(EngineContext& context, const QueryResult& basket, const QList<QDate>& months,
                               const QString& path = {});
