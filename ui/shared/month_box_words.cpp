/*
 * Creates month boxes that explain a refused entry, and reads several boxes at once for a command.
 * Both ways use the same wording.
 */
#include "ui/shared/month_box_words.h"

#include "platform/ui/month_picker.h"
#include "shell/after_event.h"
#include "shell/user_prompts.h"

#include <QLineEdit>

namespace {

const QString kHowToType = QStringLiteral(" Please enter the month as MM/yyyy.");

}  // namespace

QString NotAMonth(const QString& text) { return text + QStringLiteral(" is not a month."); }

MonthPicker* NewMonthBox(const char* name, QWidget* parent) {
    auto* box = new MonthPicker(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The text is captured by value because the message runs later. The box is the connection's
    // context, so the connection ends with it.
    QObject::connect(box, &MonthPicker::refused, box, [box](const QString& typed) {
        AfterEvent::run(box, [typed] { UserPrompts::inform(NotAMonth(typed) + kHowToType); });
    });
    return box;
}

std::optional<QList<QDate>> MonthsShown(std::initializer_list<MonthPicker*> boxes) {
    QList<QDate> months;
    for (MonthPicker* box : boxes) {
        const std::optional<QDate> month = box->shownMonth();
        // The first box without a month ends the reading: later boxes are not looked at, and the
        // months gathered so far are dropped.
        if (!month) {
            UserPrompts::inform(NotAMonth(box->text()) + kHowToType);
            box->setFocus(Qt::OtherFocusReason);
            return std::nullopt;
        }
        months.append(*month);
    }
    return months;
}
