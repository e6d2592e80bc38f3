/*
 * Lets the user pick an SQLite file into a line edit, and builds the grid row whose button the
 * caller wires to that pick.
 */
#include "ui/admin/db_file_picker.h"

#include "engine/admin/db_file_names.h"
#include "shell/file_dialogs.h"
#include "shell/user_prompts.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

bool pickDatabaseFile(QWidget* parent, QLineEdit* box) {
    const QString current = box->text().trimmed();
    // An empty box gives no start folder, /data/a.db3 gives /data, and a bare a.db3 resolves to
    // the process's current directory.
    const QString start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen =
        FileDialogs::ask(
            parent, {FileDialogs::Request::Kind::Open, QString(), start, {QStringLiteral("SQLite format (*.db3)")}})
            .path;
    if (chosen.isEmpty() || !chosen.contains(QLatin1Char('/')))
        return false;
    // The refusal is the text to show; an empty one means the name is accepted, and only then is
    // the box written.
    const QString refusal = DbFileNames::pickerRefusal(chosen);
    if (!refusal.isEmpty()) {
        UserPrompts::show({QMessageBox::Critical, {}, refusal});
        return false;
    }
    box->setText(chosen);
    return true;
}

QToolButton* addFileRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* box, const char* buttonName) {
    QWidget* owner = box->parentWidget();
    auto* button = new QToolButton(owner);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("..."));
    grid->addWidget(new QLabel(caption, owner), row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(button, row, 2);
    return button;
}
