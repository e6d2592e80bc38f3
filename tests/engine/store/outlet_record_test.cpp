/*
 * Checks the outlet properties a ZOREngine carries and how Save writes them to tblEst. The table
 * of member pointers and column names drives both fill, which sets the properties, and
 * expectStored, which compares the stored row with them, so a text property added to the table is
 * covered by both. The tests then cover adding, overwriting and refusing.
 */
#include "tests/engine/store/outlet_fixture.h"

namespace {

// The text properties and the columns Save writes them to.
const std::pair<QString OutletRecord::*, const char*> kTextProperties[] = {
    {&OutletRecord::ID, "EstID"},
    {&OutletRecord::Name, "EstName"},
    {&OutletRecord::SICcode, "EstSICcode"},
    {&OutletRecord::SICDesc, "EstSICdesc"},
    {&OutletRecord::FirstName, "FirstName"},
    {&OutletRecord::LastName, "LastName"},
    {&OutletRecord::Address1, "Addr1"},
    {&OutletRecord::Address2, "Addr2"},
    {&OutletRecord::Address3, "Addr3"},
    {&OutletRecord::District, "Dist"},
    {&OutletRecord::Province, "Prov"},
    {&OutletRecord::ZipCode, "ZipCode"},
    {&OutletRecord::Phone, "Phone"},
    {&OutletRecord::CellPhone, "CellPhone"},
    {&OutletRecord::Fax, "Fax"},
    {&OutletRecord::Email, "Email"},
    {&OutletRecord::WNO, "WNO"},
    {&OutletRecord::Country, "Country"},
    {&OutletRecord::User, "User"},
    {&OutletRecord::User_Machine, "User_Machine"},
    {&OutletRecord::GeographicCode, "GeographicCode"}};

class OutletRecordTest : public OutletFixture {
protected:
    // Fills every property with a value of its own; texts carry quotes and wildcards.
    static void fill(OutletRecord& e, const QString& tag) {
        // Each text ends in its column name, as in "first O'Neil's 100%_ EstName", so two columns
        // written the wrong way round would show.
        for (const auto& [property, column] : kTextProperties)
            e.*property = tag + QStringLiteral(" O'Neil's 100%_ ") + QString::fromUtf8(column);
        e.WNO = QString();  // the outlet window writes it empty
        e.setStatusText(QStringLiteral("5"));
        e.SampleGroup = QStringLiteral("4");
        // Whole seconds only, so the time can be compared exactly after it is stored.
        e.Updated = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    }

    // The stored row against the record, column by column.
    void expectStored(int estSN, const OutletRecord& e) {
        const QueryResult r = query(QStringLiteral("SELECT * FROM tblEst WHERE EstSN = ?"), {estSN});
        // A failed ASSERT ends only this helper; the calling test goes on.
        ASSERT_FALSE(r.isEmpty());
        for (const auto& [property, column] : kTextProperties) {
            const QVariant v = r.value(0, QString::fromUtf8(column));
            // A Null also reads as an empty string, so the comparison below could not tell it from
            // a stored empty text such as WNO.
            EXPECT_FALSE(v.isNull()) << column;
            EXPECT_EQ(v.toString(), e.*property) << column;
        }
        EXPECT_EQ(r.value(0, "EstStatus").toInt(), e.Status);
        EXPECT_EQ(r.value(0, "SampleGroup").toString(), e.SampleGroup);
        EXPECT_EQ(toDateTime(r.value(0, "Updated")), e.Updated);
    }
};

TEST_P(OutletRecordTest, StartsEmpty) {
    const ZOREngine e = engine();
    EXPECT_TRUE(e.ID.isEmpty());
    EXPECT_TRUE(e.GeographicCode.isEmpty());
    EXPECT_EQ(e.Status, 0);
    EXPECT_EQ(e.statusText(), QStringLiteral("0"));
    EXPECT_FALSE(e.Updated.isValid());
}

TEST_P(OutletRecordTest, StatusTextMustBeAWholeNumber) {
    ZOREngine e = engine();
    // Blanks around the number are ignored, and the text read back comes from the number.
    e.setStatusText(QStringLiteral(" 7 "));
    EXPECT_EQ(e.Status, 7);
    EXPECT_EQ(e.statusText(), QStringLiteral("7"));
    for (const char* bad : {"", "abc", "2.5", "5;"}) {
        const AppError error = raised([&] { e.setStatusText(QString::fromUtf8(bad)); });
        EXPECT_EQ(error.number(), ErrorNumber::TypeMismatch) << bad;
        // A refused text leaves the last good status in place.
        EXPECT_EQ(e.Status, 7) << bad;
    }
}

TEST_P(OutletRecordTest, SaveAddsAnOutletAndReturnsItsNewSerialNumber) {
    // With a row already stored, the new number has to be higher than an existing one.
    const int before = addOutlet({{"EstID", "X"}, {"EstName", "existing"}});
    ZOREngine e = engine();
    fill(e, QStringLiteral("first"));
    const int first = e.Save();
    EXPECT_GT(first, before);
    expectStored(first, e);

    ZOREngine other = engine();
    fill(other, QStringLiteral("second"));
    other.SampleGroup = QString();  // no group stores none
    // A code of blanks adds an outlet, just as calling Save without a code does.
    const int second = other.Save(QStringLiteral("  "));
    EXPECT_GT(second, first);
    EXPECT_TRUE(scalar("SELECT SampleGroup FROM tblEst WHERE EstSN = ?", {second}).isNull());
    EXPECT_EQ(count("tblEst"), 3);
}

TEST_P(OutletRecordTest, SaveOverAnOutletKeepsItsNumberAndNote) {
    // The note is not among the record's properties, so an update that replaced the whole row
    // would lose it.
    const int sn = addOutlet({{"EstID", "X"}, {"EstName", "old"}, {"EstNote", "keep me"}, {"SampleGroup", 2}});
    ZOREngine e = engine();
    fill(e, QStringLiteral("new"));
    // The serial number is passed as text and selects the row to overwrite.
    EXPECT_EQ(e.Save(QString::number(sn)), sn);
    expectStored(sn, e);
    EXPECT_EQ(scalar("SELECT EstNote FROM tblEst WHERE EstSN = ?", {sn}).toString(), QStringLiteral("keep me"));
    EXPECT_EQ(count("tblEst"), 1);
}

TEST_P(OutletRecordTest, SaveRefusesWhatItCannotWriteAndWritesNothing) {
    const int sn = addOutlet({{"EstID", "X"}, {"EstName", "old"}});
    struct Case {
        const char* estCode;
        const char* sampleGroup;
        int number;
    };
    // The outlet code is either not stored or not a number in the first two cases. The last two
    // have a sample group that is not a number, once when adding and once when overwriting.
    const Case cases[] = {{"999", "1", ErrorNumber::NoCurrentRecord},
                          {"1 OR 1=1", "1", ErrorNumber::TypeMismatch},
                          {"", "first", ErrorNumber::TypeMismatch},
                          {"1", "x", ErrorNumber::TypeMismatch}};
    for (const Case& c : cases) {
        ZOREngine e = engine();
        fill(e, QStringLiteral("bad"));
        e.SampleGroup = QString::fromUtf8(c.sampleGroup);
        // The code "1" stands for the stored outlet, whatever number it got. The other codes are
        // used as written.
        const QString code =
            QString::fromUtf8(c.estCode) == QStringLiteral("1") ? QString::number(sn) : QString::fromUtf8(c.estCode);
        const AppError error = raised([&] { e.Save(code); });
        EXPECT_EQ(error.number(), c.number) << c.estCode << " " << c.sampleGroup;
        EXPECT_EQ(error.source(), QStringLiteral("Save, Entity"));
    }
    // One row with its old name shows that neither the adding nor the overwriting attempts left
    // anything behind.
    EXPECT_EQ(count("tblEst"), 1);
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst").toString(), QStringLiteral("old"));
}

VAD_BOTH_KINDS(OutletRecordTest);

}  // namespace
