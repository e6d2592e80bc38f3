/*
 * Exercises reading, saving and flagging of notes through GetNotes, SaveNotes and IsNotesExist,
 * where kind 1 is an outlet's note, 2 a product's and 3 a monthly price's. Each test starts from
 * the rows SetUp inserts, calls the engine and then reads the tables with SQL of its own, so that
 * a mistake shared by the engine's reading and saving would still show. Refusals are caught with
 * raised and compared by number and source. Two tests on record checks build a RecordWrite first
 * and hand it to SaveNotes as the last argument.
 */
#include "tests/engine/store/outlet_fixture.h"

namespace {

class NotesStoreTest : public OutletFixture {
protected:
    void SetUp() override {
        OutletFixture::SetUp();
        // A skip in the base SetUp only ends that function, so without this return the inserts
        // below would still run.
        if (IsSkipped())
            return;
        outlet = addOutlet({{"EstID", "O-1"}, {"EstName", "Active"}, {"EstStatus", 5}});
        inactive = addOutlet({{"EstID", "O-2"}, {"EstName", "Inactive"}, {"EstStatus", 3}});
        // Added out of list order: the flags follow Group, then Code.
        addProduct(outlet, "11.01.12.1_01", 2, true, QStringLiteral(""));
        // Three kinds of no note are stored: the empty text above, these blanks and, in the next
        // row, the Null that addProduct writes when the note is left out.
        addProduct(outlet, "11.01.11.1_01b", 1, false, "   ");
        addProduct(outlet, "11.01.11.1_01", 1, true);
        addProduct(outlet, "11.01.11.1_01a", 1, false, "variety note");
        // Line breaks around a word do not make a note blank, so this one counts as a note.
        addProduct(outlet, "11.01.12.1_01a", 2, false, "\nsecond\n");
        addProduct(inactive, "11.01.11.1_01", 1, true, "note of an inactive outlet");
        // The only price row, for March 2002. Value2_Flag, which holds the price's note, is left
        // out and so starts Null.
        exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, 3.5, 'Actual')",
             {outlet, "11.01.11.1_01a", QDate(2002, 3, 1)});
    }
    int outlet = 0, inactive = 0;
};

TEST_P(NotesStoreTest, EachKindRoundTripsItsNote) {
    // The text is 33 characters long, so 2000 copies make 66000. It also carries both kinds of
    // quote and both LIKE wildcards.
    const QString longNote =
        QStringLiteral("It's a \"long\" note; 100% _real_. ").repeated(2000);  // beyond 65000 characters
    struct Case {
        int kind;
        QString code;
        QDate date;
        const char* column;
        const char* where;
        // Bound to the question marks of where, in the same order.
        QVariantList key;
    };
    // Each case names the column its note must land in. The price condition needs no date because
    // the table has a single row.
    const Case cases[] = {
        {1, {}, {}, "EstNote", "tblEst WHERE EstSN = ?", {outlet}},
        {2, "11.01.11.1_01", {}, "ProdNote", "tblProd WHERE EstSN = ? AND [Code] = ?", {outlet, "11.01.11.1_01"}},
        {3,
         "11.01.11.1_01a",
         QDate(2002, 3, 1),
         "Value2_Flag",
         "tblPrice WHERE EstSN = ? AND [Code] = ?",
         {outlet, "11.01.11.1_01a"}}};
    for (const Case& c : cases) {
        // Starting from a text shows that GetNotes empties the variable and does not merely leave
        // it alone.
        QString note = QStringLiteral("unchanged");
        EXPECT_TRUE(engine().GetNotes(c.kind, outlet, note, c.code, c.date));
        EXPECT_TRUE(note.isEmpty()) << c.kind;  // a Null note reads as no note

        // The null QString comes last, over a long note: it must be stored as an empty text and
        // not as Null, which the isNull check below tells apart.
        for (const QString& text : {QStringLiteral("O'Reilly's note"), longNote, QString()}) {
            EXPECT_TRUE(engine().SaveNotes(c.kind, outlet, text, c.code, c.date));
            const QVariant stored = scalar(QStringLiteral("SELECT %1 FROM %2").arg(c.column, c.where), c.key);
            EXPECT_FALSE(stored.isNull()) << c.kind;
            EXPECT_EQ(stored.toString(), text) << c.kind;
            ASSERT_TRUE(engine().GetNotes(c.kind, outlet, note, c.code, c.date));
            EXPECT_EQ(note, text) << c.kind;
        }
    }
}

TEST_P(NotesStoreTest, ProductNoteTouchesOnlyItsRowAndColumn) {
    const QString columns = "[Desc], [Unit], ProdSN, [Group], IsProd, Excl_imputation, ProdNote";
    // Both snapshots are sorted by the same key, so a row keeps its position and cells can be
    // compared one to one.
    const QueryResult before = query("SELECT " + columns + " FROM tblProd ORDER BY EstSN, [Code]");
    EXPECT_TRUE(engine().SaveNotes(2, outlet, "new note", "11.01.12.1_01"));
    const QueryResult after = query("SELECT " + columns + " FROM tblProd ORDER BY EstSN, [Code]");
    const int changed = scalar("SELECT COUNT(*) FROM tblProd WHERE EstSN < ? OR (EstSN = ? AND [Code] < ?)",
                               {outlet, outlet, "11.01.12.1_01"})
                            .toInt();
    ASSERT_EQ(after.rowCount(), before.rowCount());
    for (int r = 0; r < before.rowCount(); ++r)
        for (int f = 0; f < before.fieldCount(); ++f)
            if (r != changed || f != 6) {
                EXPECT_EQ(after.cell(r, f), before.cell(r, f)) << r << "," << f;
            }
    // Field 6 is ProdNote, the one cell the loop above leaves out.
    EXPECT_EQ(after.cell(changed, 6).toString(), QStringLiteral("new note"));
}

TEST_P(NotesStoreTest, PriceNoteOfAMonthWithoutPriceReadsEmptyAndCannotBeSaved) {
    QString note = "x";
    EXPECT_TRUE(engine().GetNotes(3, outlet, note, "11.01.11.1_01a", QDate(2002, 4, 1)));
    EXPECT_TRUE(note.isEmpty());
    // Reading a missing month is harmless, but saving needs a price row to hold the note and must
    // not create one.
    const AppError error = raised([&] { engine().SaveNotes(3, outlet, "note", "11.01.11.1_01a", QDate(2002, 4, 1)); });
    EXPECT_EQ(error.number(), ErrorNumber::NoCurrentRecord);
    EXPECT_EQ(error.source(), QStringLiteral("SaveNotes, ZOREngine"));
    EXPECT_EQ(count("tblPrice"), 1);
    // The note must not slip into the March row of the same product either.
    EXPECT_TRUE(scalar("SELECT Value2_Flag FROM tblPrice").isNull());
}

TEST_P(NotesStoreTest, NotesOfRowsThatAreNotStoredAreRefused) {
    // An unknown outlet, an unknown code of a stored outlet, and a stored code under an unknown
    // outlet: both parts of the key have to match.
    const std::tuple<int, int, const char*> cases[] = {{1, 32000, ""},
                                                       {2, outlet, "99.99.99.9_99"},
                                                       {2, 32000, "11.01.11.1_01"}};
    for (const auto& [kind, sn, code] : cases) {
        QString note = "x";
        EXPECT_TRUE(engine().GetNotes(kind, sn, note, QString::fromUtf8(code)));
        EXPECT_TRUE(note.isEmpty());
        // C++17 does not let a lambda capture structured bindings by name, so they are copied into
        // variables of the lambda.
        EXPECT_EQ(raised([&, kind = kind, sn = sn, code = code] {
                      engine().SaveNotes(kind, sn, "n", QString::fromUtf8(code));
                  }).number(),
                  ErrorNumber::NoCurrentRecord);
    }
    EXPECT_EQ(count("tblEst"), 2);
    EXPECT_EQ(count("tblProd"), 6);
}

// A note saved with the record the editor read is written only over the note it read.
TEST_P(NotesStoreTest, ANoteChangedSinceTheEditorReadItIsRefused) {
    const QString code = QStringLiteral("11.01.11.1_01a");
    // The record carries the new note together with the one the editor read, here the text SetUp
    // stored.
    const RecordWrite write =
        NotesStore::noteWrite(2, outlet, QStringLiteral("mine"), QStringLiteral("variety note"), code);
    // This has to come after the record is built and before the save, as the save is what must
    // notice the difference.
    execAsAnotherUser(QStringLiteral("UPDATE tblProd SET ProdNote = 'theirs' WHERE EstSN = ? AND [Code] = ?"),
                      {outlet, code});
    const AppError error = raised([&] { engine().SaveNotes(2, outlet, QStringLiteral("mine"), code, {}, &write); });
    EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
    EXPECT_EQ(error.source(), QStringLiteral("SaveNotes, ZOREngine"));
    EXPECT_TRUE(error.description().endsWith(QStringLiteral("Note of %1 of outlet %2: note: \"variety note\" when "
                                                            "read, \"theirs\" now")
                                                 .arg(code)
                                                 .arg(outlet)))
        << error.description().toStdString();
    QString stored;
    engine().GetNotes(2, outlet, stored, code);
    EXPECT_EQ(stored, QStringLiteral("theirs"));

    // Built on the note now stored, the same edit goes through.
    const RecordWrite again = NotesStore::noteWrite(2, outlet, QStringLiteral("mine"), QStringLiteral("theirs"), code);
    EXPECT_TRUE(engine().SaveNotes(2, outlet, QStringLiteral("mine"), code, {}, &again));
    engine().GetNotes(2, outlet, stored, code);
    EXPECT_EQ(stored, QStringLiteral("mine"));
}

TEST_P(NotesStoreTest, RefusesUnknownKindsAndMissingKeys) {
    struct Case {
        int kind;
        const char* code;
        QDate date;
    };
    // Kinds 0, 4 and -1 do not exist, kind 2 lacks its code, and kind 3 lacks first its code and
    // then its date. A default QDate is invalid and counts as missing.
    const Case cases[] = {{0, "", {}},
                          {4, "11.01.11.1_01", QDate(2002, 3, 1)},
                          {-1, "", {}},
                          {2, "", {}},
                          {3, "", QDate(2002, 3, 1)},
                          {3, "11.01.11.1_01a", {}}};
    for (const Case& c : cases) {
        QString note = "untouched";
        AppError error = raised([&] { engine().GetNotes(c.kind, outlet, note, QString::fromUtf8(c.code), c.date); });
        EXPECT_EQ(error.number(), ErrorNumber::InvalidArgument) << c.kind;
        EXPECT_EQ(error.source(), QStringLiteral("GetNotes, ZOREngine"));
        // A refused argument leaves the variable as it was, whereas a row that is not stored
        // empties it.
        EXPECT_EQ(note, QStringLiteral("untouched"));
        error = raised([&] { engine().SaveNotes(c.kind, outlet, "n", QString::fromUtf8(c.code), c.date); });
        EXPECT_EQ(error.number(), ErrorNumber::InvalidArgument) << c.kind;
        EXPECT_EQ(error.source(), QStringLiteral("SaveNotes, ZOREngine"));
    }
    QVector<bool> flags;
    // Kind 3 is a valid kind for GetNotes and SaveNotes but not here.
    for (int kind : {0, 3, 4}) {
        const AppError error = raised([&] { engine().IsNotesExist(kind, outlet, flags); });
        EXPECT_EQ(error.number(), ErrorNumber::InvalidArgument) << kind;
        EXPECT_EQ(error.source(), QStringLiteral("IsNotesExist"));
    }
}

TEST_P(NotesStoreTest, IsNotesExistFlagsTheProductsWithANote) {
    QVector<bool> flags;
    ASSERT_TRUE(engine().IsNotesExist(2, outlet, flags));
    // Group 1: _01 (Null), _01a (note), _01b (blanks); group 2: _01 (empty), _01a (note).
    EXPECT_EQ(flags, (QVector<bool>{false, true, false, false, true}));

    // Saving an empty text clears the flag at position 1, that of _01a, and moves no other.
    EXPECT_TRUE(engine().SaveNotes(2, outlet, QString(), "11.01.11.1_01a"));
    ASSERT_TRUE(engine().IsNotesExist(2, outlet, flags));
    EXPECT_EQ(flags, (QVector<bool>{false, false, false, false, true}));

    const QVector<bool> untouched = {true, true};
    // The inactive outlet does have a product with a note, yet it is answered like an outlet that
    // is not stored.
    for (int sn : {inactive, 32000}) {
        flags = untouched;
        EXPECT_FALSE(engine().IsNotesExist(2, sn, flags)) << sn;
        EXPECT_EQ(flags, untouched);
    }

    flags = untouched;
    // For kind 1 the answer tells whether the outlet is stored: this one has no note and still
    // gives true. The vector is not used.
    EXPECT_TRUE(engine().IsNotesExist(1, inactive, flags));
    EXPECT_FALSE(engine().IsNotesExist(1, 32000, flags));
    EXPECT_EQ(flags, untouched);
}

VAD_BOTH_KINDS(NotesStoreTest);

}  // namespace
