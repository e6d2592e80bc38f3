/*
 * Shows the stored outlet IDs in a modal dialog and proposes the one that follows them. The
 * constructor fills the grid once; cmdGen_Click reads the IDs back from it, BaseID chooses the one
 * to continue from and GetMeNewID counts it up. The outcome travels in picked_, which pick returns
 * once the dialog has closed, and which is empty after Cancel or a failed proposal.
 */
#include "ui/outlets/outlet_id_picker.h"

#include "engine/store/outlet_store.h"
#include "platform/ui/flex_grid.h"
#include "shell/user_prompts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A text that reads as a number as a whole ("0042", "17", not "S17"), as a 32-bit
// value rounded to whole; nothing for any other text and for a number beyond 32 bits.
std::optional<int> numericValue(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const double whole = std::nearbyint(number);
    // The range is tested while the value is still a double, because converting one that does not
    // fit into an int is undefined.
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(whole);
}

// Unlike numericValue this is also true for a number beyond 32 bits, which lets BaseID tell such a
// number from an ID with letters.
bool isNumber(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number);
}

constexpr int kMostPaddingZeros = 30;

}  // namespace

OutletIdPicker::OutletIdPicker(const QueryResult& ids, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEstCoding"));
    setWindowTitle(QStringLiteral("Outlet Coding Structure"));
    setModal(true);

    listFrame_ = new QGroupBox(QStringLiteral("Coding Structure in the Current Database"), this);
    listFrame_->setObjectName(QStringLiteral("Frame1"));
    listFrame_->setStyleSheet(QStringLiteral("QGroupBox { color: blue; font-weight: bold; }"));
    grid_ = new FlexGrid(listFrame_);
    grid_->setObjectName(QStringLiteral("fg"));
    (new QVBoxLayout(listFrame_))->addWidget(grid_);

    auto* buttonFrame = new QGroupBox(this);
    generate_ = new QPushButton(QStringLiteral("Auto Generate"), buttonFrame);
    generate_->setObjectName(QStringLiteral("cmdGen"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), buttonFrame);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QVBoxLayout(buttonFrame);
    for (QPushButton* b : {generate_, cancel_}) {
        b->setStyleSheet(QStringLiteral("font-weight: bold;"));
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(listFrame_, 1);
    layout->addWidget(buttonFrame);
    resize(560, 400);

    // The heading row, then one blue row per outlet, every second one shaded.
    grid_->setRows(1);
    grid_->setCols(OutletIdCol::Count);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    grid_->setValue(0, OutletIdCol::Id, QStringLiteral("Outlet ID"));
    grid_->setValue(0, OutletIdCol::Name, QStringLiteral("Outlet Name"));
    grid_->setColumnWidth(OutletIdCol::Id, 100);    // 1500 twips
    grid_->setColumnWidth(OutletIdCol::Name, 233);  // 3500 twips
    grid_->setColAlignment(OutletIdCol::Id, FlexGrid::CenterCenter);
    grid_->setColAlignment(OutletIdCol::Name, FlexGrid::LeftCenter);
    grid_->setRangeBold(0, 0, 0, 1, true);
    grid_->setRangeAlignment(0, 0, 0, 1, FlexGrid::CenterCenter);
    grid_->setEditable(false);
    const QList<OutletIdRow> outlets = OutletIdRow::rowsOf(ids);
    const int n = int(outlets.size());
    // One row more than there are outlets, for the heading: outlet r stands in row r + 1.
    grid_->setRows(n + 1);
    for (int r = 0; r < n; ++r) {
        grid_->setValue(r + 1, OutletIdCol::Id, outlets[r].EstID.toString());
        grid_->setValue(r + 1, OutletIdCol::Name, outlets[r].EstName.toString());
    }
    for (int row = 1; row <= n; ++row) {
        grid_->setRangeForeColor(row, OutletIdCol::Id, row, OutletIdCol::Name, QColor(0, 0, 255));
        if (row % 2 == 0)
            grid_->setRangeBackColor(row, OutletIdCol::Id, row, OutletIdCol::Name, QColor(0xF0, 0xF0, 0xF0));
        grid_->setRowHeight(row, 20);  // 300 twips
    }
    listFrame_->setTitle(QStringLiteral("Total %1 Outlets").arg(n));

    connect(generate_, &QPushButton::clicked, this, [this] { cmdGen_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

QString OutletIdPicker::pick(const QueryResult& ids, QWidget* parent) {
    OutletIdPicker picker(ids, parent);
    // exec returns only when the dialog has closed, so the code is final when it is read from the
    // local picker.
    picker.exec();
    return picker.pickedCode();
}

void OutletIdPicker::cmdGen_Click() {
    QStringList ids;
    for (int row = 1; row < grid_->rows(); ++row)
        ids << grid_->text(row, OutletIdCol::Id);
    picked_.clear();
    // On failure GetMeNewID leaves picked_ empty. The dialog still closes as accepted after the
    // message, so callers must go by the code and not expect one.
    if (!GetMeNewID(BaseID(ids), picked_))
        UserPrompts::inform(QStringLiteral("Error in generate Outlet ID, please assign an ID manually!"));
    accept();
}

void OutletIdPicker::cmdCancel_Click() {
    picked_.clear();
    reject();
}

QString OutletIdPicker::BaseID(const QStringList& ids) {
    if (ids.isEmpty())
        return {};
    QString base = ids.last();
    if (!isNumber(base))
        return base;  // for IDs with letters the last in text order
    std::optional<int> baseValue = numericValue(base);
    if (!baseValue)
        return base;  // beyond 32 bits: nothing can follow it
    // The first row met with the largest value wins; an equal value does not replace it.
    for (const QString& id : ids) {
        // The list is in text order, where "10" stands before "9": the search starts from "9",
        // finds the larger 10 and returns "10". IDs with letters among the numbers have no value
        // and are passed over.
        const std::optional<int> value = numericValue(id);
        if (value && *value > *baseValue) {
            base = id;
            baseValue = value;
        }
    }
    return base;
}

bool OutletIdPicker::GetMeNewID(const QString& strLastID, QString& strNewID) {
    strNewID.clear();
    if (strLastID.isEmpty())
        return false;
    // "S017" has three digits, so its last three characters "017" are read as 17, and 18 is padded
    // to "018", giving "S018". In "12A" the last two characters are "2A", which is no number, and
    // an ID without digits leaves an empty text; both end in false.
    const int count = int(std::count_if(strLastID.cbegin(), strLastID.cend(),
                                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }));
    bool ok = false;
    const int number = strLastID.right(count).toInt(&ok);
    // The largest int is refused because adding one to it would overflow.
    if (!ok || number == std::numeric_limits<int>::max())
        return false;
    QString digits = QString::number(number + 1);
    // A number that gains a digit needs no padding and makes the ID longer: "S99" becomes "S100".
    if (digits.size() < count)
        digits.prepend(QString(std::min<qsizetype>(count - digits.size(), kMostPaddingZeros), QLatin1Char('0')));
    strNewID = strLastID.left(strLastID.size() - count) + digits;
    return true;
}
