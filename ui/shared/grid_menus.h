#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;

// The pop-up menus of the grids ("frmMenuSel"): one menu per use, each with its items
// named and captioned as the design names them. A window that pops a menu up builds it
// here and connects the items it answers; the items act on that window.
namespace GridMenus {

// The menus built here.
inline const QString EditProduct = QStringLiteral("mnuEditProd");      // the product grid
inline const QString PopupNote = QStringLiteral("mnuPopupNote");       // the classification picker
inline const QString InsertPrice = QStringLiteral("mnuInsertPrice1");  // the price history

// A new menu of that name, owned by parent, its objectName the menu's name; null for a
// name that is not in the table.
QMenu* build(const QString& menuName, QWidget* parent);
// The item of that name (a separator too, when named) in a menu built here; null when none.
QAction* item(const QMenu* menu, const QString& itemName);

}  // namespace GridMenus
