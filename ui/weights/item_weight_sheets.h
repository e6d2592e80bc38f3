#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class MainFrame;
class SheetBook;
struct EngineContext;

// The item-weight worksheet written into the worksheet window (modItemWeight): the
// table form of the stored weights and the upload template form. Both write over the
// book from A1 without clearing it.
namespace ItemWeightSheets {

// One item of the upload template: code, level and description as the grid shows them.
struct TemplateItem {
    QString code;
    QString level;
    QString description;
};

// "Item Weights": the stored weights as one row per item and one column per area;
// "There is no item weight data in the database." when none is stored. Errors go to
// the caller.
void gItemWeightTable(EngineContext& context, MainFrame& frame);

// The template form into the book's active sheet: A1 "COICOP Code", B1 "Level",
// C1 "Description", the areas from D1, one row per item (code, level and description
// kept as text) and empty weight cells. Nothing when either list is empty.
void BuildItemWeightTemplate(SheetBook& book, const QList<TemplateItem>& items, const QStringList& areas);

}  // namespace ItemWeightSheets
