/*
 * Builds the form from the CellFormat passed in and keeps that format in start_ as the baseline.
 * The widgets hold the user's edits, except the two colours, which live in color_ and fill_
 * because a button only shows a caption; pickColor() updates both together. Nothing is applied to
 * a sheet here: change() compares the current state with start_ and returns the differences. It
 * does not look at how the dialog was closed, so the caller must check for acceptance first.
 */
#include "ui/worksheet/cell_format_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order is part of the data: an entry's position plus one is the align value, so Left
// (position 1) stands for align 2. Reordering the list would change what a choice stores.
const char* const Alignments[] = {"General", "Left", "Center", "Right", "Fill", "Justify", "Center Across Selection"};

}  // namespace

CellFormatDialog::CellFormatDialog(const CellFormat& current, QWidget* parent)
    : QDialog(parent), start_(current), numberFormat_(new QComboBox(this)), align_(new QComboBox(this)),
      fontName_(new QComboBox(this)), fontSize_(new QDoubleSpinBox(this)),
      bold_(new QCheckBox(QStringLiteral("&Bold"), this)), italic_(new QCheckBox(QStringLiteral("&Italic"), this)),
      underline_(new QCheckBox(QStringLiteral("&Underline"), this)), colorButton_(new QPushButton(this)),
      fillButton_(new QPushButton(this)), locked_(new QCheckBox(QStringLiteral("&Locked"), this)),
      color_(current.color), fill_(current.fill) {
    setObjectName(QStringLiteral("dlgFormatCells"));
    setWindowTitle(QStringLiteral("Format Cells"));
    numberFormat_->setObjectName(QStringLiteral("cboNumberFormat"));
    align_->setObjectName(QStringLiteral("cboAlignment"));
    fontName_->setObjectName(QStringLiteral("cboFont"));
    fontSize_->setObjectName(QStringLiteral("txtSize"));
    bold_->setObjectName(QStringLiteral("chkBold"));
    italic_->setObjectName(QStringLiteral("chkItalic"));
    underline_->setObjectName(QStringLiteral("chkUnderline"));
    colorButton_->setObjectName(QStringLiteral("cmdColor"));
    fillButton_->setObjectName(QStringLiteral("cmdFill"));
    locked_->setObjectName(QStringLiteral("chkLocked"));

    // Editable, so that a format missing from the list can be both shown and typed.
    numberFormat_->setEditable(true);
    numberFormat_->addItems({QStringLiteral("General"), QStringLiteral("0"), QStringLiteral("0.00"),
                             QStringLiteral("#,##0"), QStringLiteral("#,##0.00"), QStringLiteral("0%"),
                             QStringLiteral("0.00%"), QStringLiteral("0.00E+00"), QStringLiteral("mm/dd/yyyy"),
                             QStringLiteral("@")});
    // In an editable box this sets the edit text even when no item matches; a fixed list would
    // ignore an unknown format.
    numberFormat_->setCurrentText(current.numberFormat);
    for (const char* a : Alignments)
        align_->addItem(QString::fromLatin1(a));
    // Align counts from 1 and the items from 0: align 3 selects item 2, "Center". The clamp keeps
    // the index within the seven items.
    align_->setCurrentIndex(std::clamp(current.align, 1, 7) - 1);
    fontName_->setEditable(true);
    fontName_->addItems(QFontDatabase::families());
    fontName_->setCurrentText(current.fontName);
    fontSize_->setRange(1, 409);
    // One decimal lets half sizes such as 10.5 be entered.
    fontSize_->setDecimals(1);
    fontSize_->setValue(current.fontSize);
    bold_->setChecked(current.bold);
    italic_->setChecked(current.italic);
    underline_->setChecked(current.underline);
    locked_->setChecked(current.locked);
    // An invalid QColor stands for no colour set and is shown by the words given here.
    showColor(colorButton_, color_, QStringLiteral("Automatic"));
    showColor(fillButton_, fill_, QStringLiteral("No fill"));
    // Each button hands over the address of its own colour member, so one picker serves both.
    connect(colorButton_, &QPushButton::clicked, this, [this] { pickColor(colorButton_, &color_); });
    connect(fillButton_, &QPushButton::clicked, this, [this] { pickColor(fillButton_, &fill_); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Number format:"), numberFormat_);
    form->addRow(QStringLiteral("&Horizontal alignment:"), align_);
    form->addRow(QStringLiteral("&Font:"), fontName_);
    form->addRow(QStringLiteral("&Size:"), fontSize_);
    auto* styles = new QHBoxLayout;
    styles->addWidget(bold_);
    styles->addWidget(italic_);
    styles->addWidget(underline_);
    form->addRow(QString(), styles);
    form->addRow(QStringLiteral("&Colour:"), colorButton_);
    form->addRow(QStringLiteral("F&ill:"), fillButton_);
    form->addRow(QString(), locked_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CellFormatDialog::showColor(QPushButton* button, const QColor& color, const QString& none) {
    // A valid colour is shown as its hex name, red as "#ff0000".
    button->setText(color.isValid() ? color.name() : none);
}

void CellFormatDialog::pickColor(QPushButton* button, QColor* color) {
    // Without a colour so far, the picker opens on black; that black is stored only if the user
    // confirms it.
    const QColor chosen = QColorDialog::getColor(color->isValid() ? *color : QColor(Qt::black), this);
    // A cancelled colour dialog changes nothing.
    if (!chosen.isValid())
        return;
    *color = chosen;
    // The colour is valid by now, so the empty fallback text is not shown.
    showColor(button, *color, QString());
}

// Fields equal to the baseline are left unset in the result, which is what marks them as
// unchanged.
FormatChange CellFormatDialog::change() const {
    FormatChange c;
    // An emptied box counts as no change rather than as an empty format.
    if (numberFormat_->currentText() != start_.numberFormat && !numberFormat_->currentText().isEmpty())
        c.numberFormat = numberFormat_->currentText();
    // Turns the item index back into the align value: item 2 gives 3, the reverse of the
    // constructor's step.
    if (align_->currentIndex() + 1 != start_.align)
        c.align = align_->currentIndex() + 1;
    // Blanks around a typed name are dropped before comparing, so " Arial " over "Arial" is no
    // change; a name of blanks alone is ignored.
    if (fontName_->currentText().trimmed() != start_.fontName && !fontName_->currentText().trimmed().isEmpty())
        c.fontName = fontName_->currentText().trimmed();
    if (fontSize_->value() != start_.fontSize)
        c.fontSize = fontSize_->value();
    if (bold_->isChecked() != start_.bold)
        c.bold = bold_->isChecked();
    if (italic_->isChecked() != start_.italic)
        c.italic = italic_->isChecked();
    if (underline_->isChecked() != start_.underline)
        c.underline = underline_->isChecked();
    // An invalid colour differs from every valid one, so choosing black where none was set is
    // reported as a change.
    if (color_ != start_.color)
        c.color = color_;
    if (fill_ != start_.fill)
        c.fill = fill_;
    if (locked_->isChecked() != start_.locked)
        c.locked = locked_->isChecked();
    return c;
}
