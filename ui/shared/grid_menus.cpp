/*
 * Builds pop-up menus from a fixed table of names and captions. build() makes a new menu from the
 * matching row and names its actions; item() later finds an action by that name, so a caller can
 * connect it.
 */
#include "ui/shared/grid_menus.h"

#include <QList>
#include <QMenu>

namespace GridMenus {
namespace {

struct ItemRow {
    const char* name;
    const char* caption;  // "-": a separator
};

struct MenuRow {
    // A reference, not a copy: it must be bound to a string that outlives the table, as the
    // header's constants do.
    const QString& name;
    const char* caption;
    QList<ItemRow> items;
};

// The menus and their items, in order.
const QList<MenuRow>& menus() {
    static const QList<MenuRow> rows = {
        {EditProduct,
         "Edit Product",
         {{"mnuInsertPrice2", "Insert Product"},
          {"mnuInsertTrans", "Add Variety"},
          {"", "-"},
          {"mnuRemove2", "Delete"},
          {"", "-"},
          {"mnuCloneTrans", "Clone Variety"}}},
        {InsertPrice,
         "Insert Price",
         {{"mnuInsertPrice", "Insert"},
          {"mnuRemove", "Delete"},
          {"", "-"},
          {"mnuFlagPrice", "Flag Price"},
          {"mnuCommit", "Unflag Price"},
          {"", "-"},
          {"mnuDeflate", "Deflate Price"}}},
        {PopupNote, "Popup Note", {{"mnuNote", "Explanatory Note"}, {"mnuBar2", "-"}, {"mnuSelect", "Select"}}},
    };
    return rows;
}

}  // namespace

QMenu* build(const QString& menuName, QWidget* parent) {
    for (const MenuRow& row : menus()) {
        if (row.name != menuName)
            continue;
        auto* menu = new QMenu(QString::fromLatin1(row.caption), parent);
        menu->setObjectName(row.name);
        for (const ItemRow& entry : row.items) {
            // The caption alone decides what is a separator; "mnuBar2" is one that also has a
            // name, so item() can find it.
            QAction* action = qstrcmp(entry.caption, "-") == 0 ? menu->addSeparator()
                                                               : menu->addAction(QString::fromLatin1(entry.caption));
            action->setObjectName(QString::fromLatin1(entry.name));
        }
        return menu;
    }
    return nullptr;
}

QAction* item(const QMenu* menu, const QString& itemName) {
    // Compares exactly and takes the first match. An empty name would match an unnamed separator,
    // as in "Edit Product".
    for (QAction* action : menu->actions())
        if (action->objectName() == itemName)
            return action;
    return nullptr;
}

}  // namespace GridMenus
