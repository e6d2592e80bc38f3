#pragma once

#include "ui/shared/child_window.h"

#include <QDate>
#include <optional>

class QComboBox;
class QGroupBox;
class QRadioButton;

// "Remove Imputed Price" ("frmRemImputed"): counts the prices flagged "Imputed", of the
// whole database or of one price date, and deletes them. Its frame's caption is the
// count line. One at a time, modeless.
class ImputedPriceRemovalWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit ImputedPriceRemovalWindow(EngineContext& context, QWidget* parent = nullptr);

    // The one window in the main area, loaded when none is open.
    static ImputedPriceRemovalWindow* open(EngineContext& context, MainFrame& frame);

    void Form_Load();
    void cmbDate_Click();
    void optRemAll_Click();
    void optRemSelected_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // The period in the box; the user is told and nothing is returned when it is no date.
    std::optional<QDate> chosenPeriod() const;
    // The count line of the period in the box (left as it was when the box holds no
    // date) or of the whole database; database errors reach the caller.
    void showPeriodCount();
    void showCountOfAll(int count);
    // Delete and tell the user how that went; true when the prices are gone.
    bool removeAll();
    bool removePeriod();
    bool deleteImputed(const QString& period) const;

    QGroupBox* Frame1_;
    QRadioButton* optRemAll_;
    QRadioButton* optRemSelected_;
    QComboBox* cmbDate_;
};
