/*
 * Loads the example data for a note test and picks the outlet, product and price whose notes are
 * read and written. SetUp keeps their keys in the fixture's fields, and the helpers below bind
 * those fields as query parameters, so they find their rows only after SetUp has run to its end.
 */
#include "tests/ui/shared/notes_fixture.h"

namespace {
QString shown(const QVariant& note) { return note.isNull() ? QStringLiteral("<null>") : note.toString(); }
}  // namespace

void NotesTest::SetUp() {
    DbTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that call, so it has to be tested here
    // before the database is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    loadExample();
    program.answer = QMessageBox::Ok;
    // EXISTS leaves out outlets without a price, so the price query below has a row to read.
    const QueryResult outlet =
        query(QStringLiteral("SELECT tblEst.EstSN, tblEst.EstID FROM tblEst WHERE tblEst.EstStatus = 5 AND EXISTS "
                             "(SELECT 1 FROM tblPrice WHERE tblPrice.EstSN = tblEst.EstSN) ORDER BY tblEst.EstSN"));
    ASSERT_FALSE(outlet.isEmpty());
    estSN = outlet.cell(0, 0).toInt();
    estID = outlet.cell(0, 1).toString();
    const QueryResult price =
        query(QStringLiteral("SELECT [Code], [Date] FROM tblPrice WHERE EstSN = ? ORDER BY [Code], [Date]"), {estSN});
    productCode = price.cell(0, 0).toString();
    priceDate = price.cell(0, 1).toDate();
    ASSERT_TRUE(priceDate.isValid());
}

QString NotesTest::outletNote() {
    return shown(scalar(QStringLiteral("SELECT EstNote FROM tblEst WHERE EstSN = ?"), {estSN}));
}

QString NotesTest::productNote(const QString& code) {
    return shown(scalar(QStringLiteral("SELECT ProdNote FROM tblProd WHERE EstSN = ? AND [Code] = ?"), {estSN, code}));
}

QString NotesTest::priceNote() {
    return shown(
        scalar(QStringLiteral("SELECT Value2_Flag FROM tblPrice WHERE EstSN = ? AND [Code] = ? AND [Date] = ?"),
               {estSN, productCode, priceDate}));
}

void NotesTest::setOutletNote(const QVariant& note) {
    exec(QStringLiteral("UPDATE tblEst SET EstNote = ? WHERE EstSN = ?"), {note, estSN});
}
