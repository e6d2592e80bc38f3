#pragma once

#include "engine/store/query_result.h"
#include "engine/store/reference_lists.h"
#include "ui/shared/child_window.h"
#include "ui/shared/note_source.h"
#include "ui/shared/routed_window.h"

#include <QHash>
#include <QList>
#include <optional>

class MainFrame;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The outlet window ("frmEstNew"): one outlet's register entry, new or stored, for
// creating, editing, saving, deleting and refreshing it. Several can be open side by
// side; each holds a numbered slot (its caption "Outlet:" and the number while the
// outlet is new), its own edits and its own change mark. While it is the window in
// front the main window shows its menus.
class OutletWindow
    : public ChildWindow
    , public RoutedWindow
    , public NoteSource {
    Q_OBJECT
public:
    OutletWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);
    ~OutletWindow() override;

    // "New": a new window (openNew) when the engine's AddEstNew finds countries; none,
    // and nothing said, without. Errors while filling it are raised with the source
    // "AddEstNew, ZOREngine". The window opened, or null.
    static OutletWindow* AddEstNew(EngineContext& context, MainFrame& frame);
    // A new, empty outlet window in the lowest free slot, shown maximised in the main
    // area with its lists and defaults. Errors while filling it are raised; the window
    // stays as far as it was filled.
    static OutletWindow* openNew(EngineContext& context, MainFrame& frame);
    // modZORVMain.LoadEst: the outlet read anew by its serial number, shown in the outlet
    // window in front, or in a new one when another kind of window is in front. An
    // outlet that is not stored changes nothing. Errors of the reads are raised.
    static void LoadEst(EngineContext& context, MainFrame& frame, int estSN);
    // modZORVMain.LoadEstFromList: record row - 1 of an outlet search result shown the
    // same way; an empty list does nothing, a row that names no outlet says so.
    static void LoadEstFromList(EngineContext& context, MainFrame& frame, int row, const QueryResult& list);

    // The slot the window holds; 0 once it has closed.
    int slotNumber() const { return slot_; }
    // True while the window holds edits that are not saved.
    bool isChanged() const { return changed_; }
    bool hasUnsavedChanges() const override { return changed_; }
    int outletShown() const override;
    // The window's copy of the area list: AreaCode and AreaDesc by row.
    const QList<AreaRow>& AreaName() const { return areaList_; }

    // The window's commands.
    bool cmdSaveEst_Click();  // true when the outlet was stored
    void cmdDelEst_Click();
    void cmdRefresh_Click();
    void cmdAdd_Click();
    void cmdCancel_Click();
    void cmdContinue_Click();
    void cmdNotes_Click();
    void cmdAddArea_Click();
    void cmdGetEstCode_Click();
    void cmdOutletUpload_Click();

    // The toolbar's Save, Delete and Refresh while the window is in front.
    void routedSave() override { cmdSaveEst_Click(); }
    void routedDelete() override { cmdDelEst_Click(); }
    void routedRefresh() override { cmdRefresh_Click(); }
    // The outlet note (kind 1) of the outlet shown; none while it is not stored.
    NoteTarget noteTarget(int kind) const override;
    // The note may have changed: the stored outlet is shown anew.
    void noteEditorClosed(int kind) override;
    // Back in front, a stored outlet without edits is shown as stored now.
    void cameBackToFront() override;

    // Where File > "&Print" writes the window's image when there is no printer.
    static QString printFile();

    // The change mark: Save on, Product off, the window counted as changed.
    void MarkChanged();
    // The outlet ID, the name and the weights area must hold text; the first empty one
    // is named in a message and gets the focus.
    bool HasRequiredFields();

protected:
    UserPrompts::Box unsavedChangesQuestion() const override;
    bool saveBeforeClosing() override { return cmdSaveEst_Click(); }
    void closingBegins(bool asking) override;
    void closingAgreed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the window refreshes once it has closed: the outlet search window when it
    // is in front then, or (after a delete) whatever window is in front.
    enum class AfterClose { SearchWindow, WindowInFront };

    void buildFrames();
    void buildMenus();
    void connectFields();
    void Form_Load();
    void setAreaList(const QList<AreaRow>& areas);
    // The area list saved elsewhere: the window offers it, the area shown and the
    // window's changes staying.
    void followAreas();
    QString areaDefault() const;
    QString countryDefault() const;
    void fillFromRecord(const QueryResult& list, int row);
    void loadStored(const QueryResult& found);
    void showStoredState();
    void setStatusPosition(int position);
    int statusPosition() const;
    void enterPressed(QWidget* field);
    void cmbArea_Click(int index);
    void cmbStatus_Click();
    void cmbSample_Click();
    void cmbSample_Change();
    void runMenuItem(const QString& control, const std::function<void()>& action);
    void productOrPrice(bool product);
    void printWindow();
    void refreshAfterClose(AfterClose what);
    static OutletWindow* inFrontOrNew(EngineContext& context, MainFrame& frame);

    MainFrame& frame_;
    int slot_ = 0;
    bool changed_ = false;
    AfterClose afterClose_ = AfterClose::SearchWindow;
    QList<AreaRow> areaList_;
    // What the window read of its stored outlet, which its save checks; none for a new one.
    std::optional<QVariantList> read_;

    QGroupBox* createFrame_;
    QGroupBox* infoFrame_;
    QGroupBox* contactFrame_;
    QGroupBox* collectorFrame_;
    QLineEdit* estId_;
    QLineEdit* estName_;
    QComboBox* area_;
    QLineEdit* areaDesc_;
    QLineEdit* compilableArea_;
    QLineEdit* estSN_;
    QComboBox* status_;
    QComboBox* sampleGroup_;
    QLabel* groupLabel_;
    QLineEdit* contactName_;
    QLineEdit* address1_;
    QLineEdit* address2_;
    QLineEdit* address3_;
    QLineEdit* district_;
    QLineEdit* province_;
    QLineEdit* phone_;
    QLineEdit* fax_;
    QLineEdit* zipCode_;
    QLineEdit* country_;
    QLineEdit* collectorName_;
    QLineEdit* collectorPhone_;
    QLineEdit* collectorEmail_;
    QPushButton* idCoding_;
    QPushButton* upload_;
    QPushButton* addArea_;
    QPushButton* new_;
    QPushButton* save_;
    QPushButton* delete_;
    QPushButton* refresh_;
    QPushButton* cancel_;
    QPushButton* product_;
    QPushButton* notes_;

    QList<QMenu*> menus_;
    QMenu* editMenu_ = nullptr;
    QAction* saveItem_ = nullptr;
    QAction* deleteItem_ = nullptr;
    QAction* refreshItem_ = nullptr;
    // Where Enter moves the focus from each field.
    QHash<QObject*, QWidget*> enterChain_;
};
