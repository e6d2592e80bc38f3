/*
 * Lets the user choose a database file and writes its path to the box only after the choice has
 * passed the name check.
 */
#include "app/admin/db_file_picker.h"

#include "app/admin/db_file_names.h"
#include "app/user_prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

bool pickDatabaseFile(QWidget* parent, QLineEdit* box) {
    const QString current = box->text().trimmed();
    // With "/data/a.db3" in the box the dialog starts in "/data"; an empty box names no folder.
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen =
        QFileDialog::getOpenFileName(parent, QString(), start, QStringLiteral("SQLite format (*.db3)"));
    // A cancelled dialog gives an empty string.
    if (chosen.isEmpty() || !chosen.contains(QLatin1Char('/')))
        return false;
    const QString refusal = DbFileNames::pickerRefusal(chosen);
    if (!refusal.isEmpty()) {
        UserPrompts::show({QMessageBox::Critical, {}, refusal});
        return false;
    }
    box->setText(chosen);
    return true;
}
