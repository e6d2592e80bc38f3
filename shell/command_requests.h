#pragma once

#include <QDate>
#include <QString>
#include <array>

// What the commands that carry more than their id take (shell/command_ids.h names the
// command of each). Each is a type of its own, so a request meant for one command does
// not compile for another.

// The outlet window of a stored outlet.
struct OutletRequest {
    int estSN = 0;
};

// The product window of an outlet; the row of productCode selected when it is given.
struct ProductRequest {
    int estSN = 0;
    QString estName;
    QString estID;
    QString productCode;
};

// A new price input window of an outlet: the row of productCode selected when it is
// given; the base, previous and current months, an invalid date leaving that month to
// the settings or the prices.
struct PriceInputRequest {
    int estSN = 0;
    QString estName;
    QString productCode;
    std::array<QDate, 3> months;
};

// The price history of one variety of an outlet.
struct PriceHistoryRequest {
    int estSN = 0;
    QString code;
};

// The note the notes editor opens for the window in front.
enum class NoteKind { Outlet = 1, Product = 2, Price = 3 };

// The year chooser, then a new price comparison window on a variety.
struct PriceComparisonRequest {
    QString code;
    QString desc;
};

// The window in front, by its name: what the toolbar's Save, Delete and Refresh act on.
struct FrontWindowRequest {
    QString name;
};

// An edit operation of the toolbar on the window in front, by its key ("Cut", "Copy",
// "Paste", "Undo").
struct EditRequest {
    QString key;
};
