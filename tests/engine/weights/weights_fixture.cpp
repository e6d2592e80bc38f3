/*
 * Gives the weights tests an engine context whose host records what it is told and whose settings
 * hold a default weight date. A test fills the register through the add helpers, starts a run on
 * ctx and reads the stored weights back. Hooks on the status line and the date window let it
 * cancel or act in the middle of a run.
 */
#include "tests/engine/weights/weights_fixture.h"

const QDate WeightsTest::Jan2000(2000, 1, 1);

void WeightsHost::setStatus(const QString& text) {
    RecordingHost::setStatus(text);
    // cancelOnStatus is empty unless a test sets it; without the first check, clearing the status
    // line would match it and cancel the run.
    if (!cancelOnStatus.isEmpty() && text == cancelOnStatus)
        setCancel(true);
    if (onStatus)
        onStatus(text);
}

bool WeightDateWindow::chooseDefaultWeightDate() {
    ++opened;
    // Calling an empty std::function would throw, so an unset onOpen answers false.
    return onOpen ? onOpen() : false;
}

void WeightsTest::SetUp() {
    QueryTest::SetUp();
    ctx.host = &screens;
    settings.install();
    settings.preset("DefaultWeightDate", "1/1/2000");
}

void WeightsTest::TearDown() {
    // Unhooks the current store while settings, a member of this fixture, still exists.
    SettingsStore::setCurrent(nullptr);
    QueryTest::TearDown();
}

void WeightsTest::addArea(const QString& code) {
    exec("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES (?, ?)", {code, QStringLiteral("Area ") + code});
}

void WeightsTest::addItem(const QString& code, const QString& area, const QVariant& weight, int seq) {
    // An invalid weight is bound as a null of type double, so the row holds NULL and not 0.
    exec("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, Weight, ItemSeq) VALUES (?, ?, 6, ?, ?, ?)",
         {code, QStringLiteral("Item ") + code, area,
          weight.isValid() ? weight : QVariant(QMetaType::fromType<double>()), seq});
}

// toInt() cannot carry a Null, so the row goes in with 0 and an UPDATE then sets the column to
// NULL.
void WeightsTest::addGroupOutlet(int estSN, const QString& area, const QVariant& group, const QVariant& status) {
    addOutlet(estSN, QStringLiteral("O-%1").arg(estSN), status.isValid() ? status.toInt() : 0, area, "North",
              group.isValid() ? group.toInt() : 0);
    if (!group.isValid())
        exec("UPDATE tblEst SET SampleGroup = NULL WHERE EstSN = ?", {estSN});
    if (!status.isValid())
        exec("UPDATE tblEst SET EstStatus = NULL WHERE EstSN = ?", {estSN});
}

QVariant WeightsTest::prodWeight(int estSN, const QString& code, const char* column) {
    // A column name cannot be bound as a parameter, so it is put into the text; pass only fixed
    // names.
    return scalar(QStringLiteral("SELECT %1 FROM tblProdWeight WHERE EstSN = ? AND [Code] = ?").arg(column),
                  {estSN, code});
}

QVariant WeightsTest::estWeight(int estSN, const QDate& date, const char* column) {
    return scalar(QStringLiteral("SELECT %1 FROM tblEstWeight WHERE EstSN = ? AND [Date] = ?").arg(column),
                  {estSN, date});
}

void WeightsTest::failWritesOf(const QString& code) {
    if (isPg()) {
        // RETURN NEW lets other rows through; a BEFORE trigger that returns NULL would silently
        // skip them.
        exec(QStringLiteral("CREATE FUNCTION fail_code() RETURNS trigger AS $$ BEGIN "
                            "IF NEW.code = '%1' AND NEW.weight IS NOT NULL THEN RAISE EXCEPTION 'injected failure'; "
                            "END IF; "
                            "RETURN NEW; END $$ LANGUAGE plpgsql")
                 .arg(code));
        exec(
            "CREATE TRIGGER fail_code_update BEFORE UPDATE ON tblProdWeight FOR EACH ROW EXECUTE FUNCTION fail_code()");
        exec(
            "CREATE TRIGGER fail_code_insert BEFORE INSERT ON tblProdWeight FOR EACH ROW EXECUTE FUNCTION fail_code()");
    } else {
        // An SQLite trigger covers a single event, hence one for each.
        for (const char* event : {"UPDATE", "INSERT"})
            exec(QStringLiteral("CREATE TRIGGER fail_code_%1 BEFORE %1 ON tblProdWeight "
                                "WHEN NEW.code = '%2' AND NEW.Weight IS NOT NULL "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                     .arg(QString::fromLatin1(event), code));
    }
}
