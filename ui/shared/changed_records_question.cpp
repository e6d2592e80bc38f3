#include "ui/shared/changed_records_question.h"

#include "engine/store/engine_part.h"
#include "engine/store/record_checks.h"
#include "shell/user_prompts.h"

#include <algorithm>

namespace {

// At most this many records are named in the box's text; its details name them all.
constexpr int kChangesNamed = 12;

bool goneSinceRead(const ChangedRecord& record) { return record.gone; }

QString namedLines(const QList<ChangedRecord>& changed) {
    QStringList lines;
    for (int i = 0; i < changed.size() && i < kChangesNamed; ++i)
        lines << QStringLiteral("- ") + changed.at(i).describe();
    if (changed.size() > kChangesNamed)
        lines << QStringLiteral("- and %1 more (Show Details...).").arg(changed.size() - kChangesNamed);
    return lines.join(QLatin1Char('\n'));
}

QString everyRecord(const QList<ChangedRecord>& changed) {
    QStringList lines;
    for (const ChangedRecord& record : changed)
        lines << QStringLiteral("- ") + record.describe();
    return lines.join(QLatin1Char('\n'));
}

QString changedRecordsQuestion(const QList<ChangedRecord>& changed, bool anyGone) {
    const QString named = namedLines(changed);
    if (anyGone)
        return QStringLiteral("Since this window read them, these records were changed in the database (by another "
                              "window or another user):\n%1\n\nA record renamed or deleted there cannot be saved over "
                              "from this window.\nNo: show what is stored now; the changes made in this window are "
                              "dropped.\nCancel: save nothing and keep this window as it is.")
            .arg(named);
    return QStringLiteral("Since this window read them, these records were changed in the database (by another "
                          "window or another user):\n%1\n\nYes: save what this window shows over them.\nNo: show "
                          "what is stored now; the changes made in this window are dropped.\nCancel: save nothing and "
                          "keep this window as it is.")
        .arg(named);
}

}  // namespace

BeforeSaving askAboutChangedRecords(EngineContext& context, QList<RecordWrite>& writes) {
    const QList<ChangedRecord> changed = EnginePart<RecordChecks>(context).changedSinceRead(writes);
    if (changed.isEmpty())
        return BeforeSaving::Write;
    // Yes would put back under the key read a record that stands under another key now,
    // or that its user deleted: offered only where every record named still stands.
    const bool anyGone = std::any_of(changed.cbegin(), changed.cend(), goneSinceRead);
    UserPrompts::Box box{QMessageBox::Warning,
                         {},
                         changedRecordsQuestion(changed, anyGone),
                         (anyGone ? QMessageBox::NoButton : QMessageBox::Yes) | QMessageBox::No | QMessageBox::Cancel,
                         QMessageBox::Cancel};
    if (changed.size() > kChangesNamed)
        box.details = everyRecord(changed);
    const QMessageBox::StandardButton answer = UserPrompts::show(box);
    if (answer == QMessageBox::No)
        return BeforeSaving::ShowStored;
    if (answer != QMessageBox::Yes || anyGone)
        return BeforeSaving::KeepEditing;
    // Written over as they are stored now: a change made after this question is refused
    // by the save itself.
    for (const ChangedRecord& record : changed)
        writes[record.write].read = record.stored;
    return BeforeSaving::Write;
}
