#pragma once

#include "engine/store/query_result.h"

#include <QDialog>
#include <QStringList>

class FlexGrid;
class QGroupBox;
class QPushButton;

// "Outlet Coding Structure" ("frmEstCoding"): the stored outlet IDs with their names,
// so that the user sees the coding in use, and "Auto Generate", which proposes the ID
// that follows them. Modal; made anew for each use.
// The picker grid's columns.
namespace OutletIdCol {
enum : int { Id = 0, Name, Count };
}

class OutletIdPicker : public QDialog {
    Q_OBJECT
public:
    // ids: EstID and EstName of every outlet, in the order of the IDs.
    explicit OutletIdPicker(const QueryResult& ids, QWidget* parent = nullptr);

    // Shows the window modally: the proposed ID, or empty when there is none.
    static QString pick(const QueryResult& ids, QWidget* parent);

    void cmdGen_Click();     // Auto Generate
    void cmdCancel_Click();  // Cancel
    QString pickedCode() const { return picked_; }

    // The ID that follows strLastID: its digits, wherever they stand, counted; that many
    // characters from its end read as a number and increased by one, zero-padded to as
    // many digits (at most 30 zeros) behind the characters before them. False with
    // strNewID empty when that cannot be done.
    static bool GetMeNewID(const QString& strLastID, QString& strNewID);
    // The ID "Auto Generate" continues from the IDs in list order: the last one, or,
    // when that is a number, the first of the largest numbers among them.
    static QString BaseID(const QStringList& ids);

private:
    FlexGrid* grid_;
    QGroupBox* listFrame_;
    QPushButton* generate_;
    QPushButton* cancel_;
    QString picked_;  // empty unless "Auto Generate" proposed an ID
};
