#pragma once

#include "engine/queries/variety_list_read.h"

#include <QDialog>
#include <QString>
#include <functional>

class FlexGrid;
class MainFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct EngineContext;

// The columns of the chooser's list ("fg").
namespace VarietyCol {
enum : int { Code = 0, Desc, Active, Count };
}

// A variety an outlet has: no new code the chooser proposes repeats it.
struct OutletVariety {
    QString code;
    QString desc;
};

// "Choose or Create a Variety" ("frmVariety"): the variety codes stored under one parent
// (product) code. The user adds, edits, switches off, deletes and saves codes, and
// chooses one: by its grey button (the list is saved first) or by a double-click (not
// saved). Modal; made anew by every SelectVariety.
class VarietyPicker : public QDialog {
    Q_OBJECT
public:
    // forPicker: opened for a parent code picked in the classification, where the listed
    // codes carry no grey button.
    VarietyPicker(EngineContext& context, bool forPicker, QWidget* parent = nullptr);

    // Lists the codes stored under the parent. False, reported, when they cannot be read.
    // offersParent: whether the caller can list parent codes for "...". outletVarieties:
    // the caller's outlet's varieties, which no new code repeats.
    bool load(const QString& parentCode, const QString& parentDesc, bool offersParent = true,
              const QList<OutletVariety>& outletVarieties = {});

    void cmdGenCode_Click();  // Add New Code
    void cmdDel_Click();      // Delete Code
    bool cmdSave_Click();     // Save: true when the list was stored
    void cmdCancel_Click();
    void cmdSelect_Click();  // "...": ends the chooser without a choice, for the classification

    bool cancelled() const { return cancelled_; }
    const QString& pickedCode() const { return pickedCode_; }
    const QString& pickedDesc() const { return pickedDesc_; }
    // "..." was pressed: the caller opens the classification for a parent code.
    bool wantsParentCode() const { return wantsParentCode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parent code box and a list row's code as typed, without the blanks around them:
    // every use of a typed code goes through these.
    QString parentCode() const;
    QString codeAt(int row) const;
    // Lists the codes stored under parent: false, reported, when they cannot be read.
    bool listStored(const QString& typedParent);
    // A parent code typed into its box since the list was read: that parent's list is
    // read first, as picking it does; false when it cannot be.
    bool listTypedParent();
    void insertRowAt(int row, const QString& code, const QString& desc, bool active, bool withButton);
    void fg_Click(int row, int col);
    void choose(int row);
    QStringList listedCodes() const;
    // A code that stands in two rows of the list; empty when none does.
    QString codeListedTwice() const;
    // Save: the list stored, not stored (said why), or not stored and the list as
    // stored now shown instead, where the user chose that over writing over another's
    // change.
    enum class ListSave { Stored, NotStored, ShowsStored };
    ListSave saveList();

    EngineContext& context_;
    bool forPicker_;
    QLineEdit* parentCode_;
    QLineEdit* parentDesc_;
    QPushButton* select_;
    QPushButton* genCode_;
    QPushButton* delete_;
    QPushButton* save_;
    QPushButton* cancel_;
    QGroupBox* listFrame_;
    FlexGrid* grid_;
    QString listedParent_;     // the parent whose stored codes the list was read from
    VarietyListRead read_;     // what the list was read as, which its save checks against
    QStringList outletCodes_;  // the caller's outlet's variety codes
    int pressX_ = -1;          // where the last press in the list was
    bool cancelled_ = true;
    bool wantsParentCode_ = false;
    QString pickedCode_;
    QString pickedDesc_;
};

// modItemWeight.SelectVariety: lets the user choose or create a variety code under the
// parent code. True with the chosen code and description; false, both left as they
// were, when the chooser was cancelled or closed, or ended by "..." (which then runs
// listParentCodes: the caller's way to pick a parent code for a new chooser). Without
// listParentCodes the chooser offers no "...". outletVarieties: the varieties the
// caller's outlet has (no new code repeats one; they are not listed).
bool SelectVariety(EngineContext& context, MainFrame& frame, const QString& parentCode, const QString& parentDesc,
                   QString& varietyCode, QString& varietyDesc, const std::function<void()>& listParentCodes = {},
                   bool forPicker = false, const QList<OutletVariety>& outletVarieties = {});
