/*
 * Checks the path from connection text to an opened database: splitting a string into its parts,
 * building one from parts, reading it as a DatabaseTarget and handing it to Connections. Most
 * checks are tables of cases run through one parameterized body. The parser searches for keys as
 * plain text and cuts each value at the next semicolon, so the later tests require the builders to
 * refuse values that would read back differently. Failures are expected as AppError, and the tests
 * look for a telling part of its description instead of the whole text.
 */
#include "platform/core/app_error.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/db/database_target.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One input for the parser with all the parts it should give. The name becomes the suffix of the
// test's name, so it must be unique within the table and hold only letters and digits.
struct ParseCase {
    const char* name;
    const char* input;
    bool scramble;
    ConnectionParts expected;
};

// Fills the parts by position: provider, password, user, data source, persist flag, catalog,
// integrated security. A value in the wrong place changes the meaning of a case without any
// compile error.
ConnectionParts parts(std::initializer_list<const char*> values) {
    ConnectionParts p;
    int i = 0;
    for (const char* v : values)
        p[i++] = QString::fromUtf8(v);
    return p;
}

class ParseConnection : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseConnection, SplitsIntoSevenParts) {
    const ParseCase& c = GetParam();
    // Compares all parts at once, so a value that lands in the wrong part fails as well as one
    // that is missing.
    EXPECT_EQ(ParseConnectionString(QString::fromUtf8(c.input), c.scramble), c.expected);
}

// The table fixes the parser's rules. A password is kept only if the persist value is true in any
// case, 1 or -1; with 0, "yes", "nan", an empty value or no such key it is dropped. Keys match by
// exact case, even inside a longer key, so "Database Password=pw" gives the password pw. The first
// occurrence wins, and a value ends at the first semicolon: "Password=a;b" gives a. An equals sign
// stays in the value: "Data Source=a=b" gives a=b. Scrambling turns abc into 234 and leaves an
// empty password empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseConnection,
    ::testing::Values(
        ParseCase{"FileForm", "Provider=SQLite;Data Source=/d/RIV_Avuruva.db3;Persist Security Info=False", false,
                  parts({"SQLite", "", "", "/d/RIV_Avuruva.db3", "False", "", ""})},
        ParseCase{
            "ServerForm",
            "Provider=PostgreSQL;User ID=stat;Persist Security Info=False;Initial Catalog=cpi;Data Source=db1:5433;",
            false, parts({"PostgreSQL", "", "stat", "db1:5433", "False", "cpi", ""})},
        ParseCase{"PasswordKeptWhenPersistTrue", "Provider=X;Password=abc;Persist Security Info=true", false,
                  parts({"X", "abc", "", "", "true", "", ""})},
        ParseCase{"PasswordKeptWhenPersistOne", "Provider=X;Password=abc;Persist Security Info=1", false,
                  parts({"X", "abc", "", "", "1", "", ""})},
        ParseCase{"PasswordDroppedWhenPersistFalse", "Provider=X;Password=abc;Persist Security Info=False", false,
                  parts({"X", "", "", "", "False", "", ""})},
        ParseCase{"PasswordDroppedWithoutPersist", "Provider=X;Password=abc", false,
                  parts({"X", "", "", "", "", "", ""})},
        ParseCase{"FirstOccurrenceWins", "Provider=X;Password=one;Password=two;Persist Security Info=True", false,
                  parts({"X", "one", "", "", "True", "", ""})},
        ParseCase{"ValueCutAtSemicolon", "Provider=X;Password=a;b;Persist Security Info=True", false,
                  parts({"X", "a", "", "", "True", "", ""})},
        ParseCase{"KeysAreCaseSensitive", "provider=SQLite;data source=/x.db3", false,
                  parts({"", "", "", "", "", "", ""})},
        ParseCase{"ValueMayHoldEquals", "Provider=X;Data Source=a=b", false, parts({"X", "", "", "a=b", "", "", ""})},
        ParseCase{"PasswordScrambledOnRequest", "Provider=X;Password=abc;Persist Security Info=True", true,
                  parts({"X", "234", "", "", "True", "", ""})},
        ParseCase{"EmptyPasswordNotScrambled", "Provider=X;Password=;Persist Security Info=True", true,
                  parts({"X", "", "", "", "True", "", ""})},
        ParseCase{"PersistUpperCaseWord", "Provider=X;Password=abc;Persist Security Info=TRUE", false,
                  parts({"X", "abc", "", "", "TRUE", "", ""})},
        ParseCase{"PersistMinusOne", "Provider=X;Password=abc;Persist Security Info=-1", false,
                  parts({"X", "abc", "", "", "-1", "", ""})},
        ParseCase{"PersistZero", "Provider=X;Password=abc;Persist Security Info=0", false,
                  parts({"X", "", "", "", "0", "", ""})},
        ParseCase{"PersistOtherWord", "Provider=X;Password=abc;Persist Security Info=yes", false,
                  parts({"X", "", "", "", "yes", "", ""})},
        ParseCase{"PersistEmpty", "Provider=X;Password=abc;Persist Security Info=", false,
                  parts({"X", "", "", "", "", "", ""})},
        ParseCase{"PersistNotANumber", "Provider=X;Password=abc;Persist Security Info=nan", false,
                  parts({"X", "", "", "", "nan", "", ""})},
        ParseCase{"PasswordFoundInsideLongerKey",
                  "Provider=X;Jet OLEDB:Database Password=pw;Persist Security Info=True", false,
                  parts({"X", "pw", "", "", "True", "", ""})},
        ParseCase{"IntegratedSecurityRead", "Provider=X;Integrated Security=SSPI;Data Source=h", false,
                  parts({"X", "", "", "h", "", "", "SSPI"})},
        ParseCase{"LastValueRunsToTheEnd", "Provider=PostgreSQL;Initial Catalog=cpi", false,
                  parts({"PostgreSQL", "", "", "", "", "cpi", ""})},
        ParseCase{"EmptyString", "", false, parts({"", "", "", "", "", "", ""})}),
    [](const auto& info) { return std::string(info.param.name); });

// Parts for the builder and the exact text it should write, separators included.
struct BuildCase {
    const char* name;
    ConnectionParts parts;
    const char* expected;  // the same with either flag: no form writes a password
};

class BuildConnection : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildConnection, WritesTheProvidersForm) {
    const BuildCase& c = GetParam();
    // Both flags are tried because the scramble flag concerns a password, and the expected text
    // has none to scramble.
    EXPECT_EQ(BuildConnectionString(c.parts, false), QString::fromUtf8(c.expected));
    EXPECT_EQ(BuildConnectionString(c.parts, true), QString::fromUtf8(c.expected));
}

// The provider's exact spelling picks the form: "postgresql" in lower case gets no server form,
// just "Provider=postgresql;". Both full forms write Persist Security Info=False whatever the
// parts say, and leave out the password and integrated security. The file form also drops user and
// catalog. The server form ends with a semicolon and the file form does not, and an empty user
// still writes its key.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildConnection,
    ::testing::Values(
        BuildCase{"FileForm", parts({"SQLite", "", "", "/d/RIV_Avuruva.db3", "False", "", ""}),
                  "Provider=SQLite;Data Source=/d/RIV_Avuruva.db3;Persist Security Info=False"},
        BuildCase{"FileFormNeverCarriesAPassword", parts({"SQLite", "secret", "u", "/d/x.db3", "True", "c", "SSPI"}),
                  "Provider=SQLite;Data Source=/d/x.db3;Persist Security Info=False"},
        BuildCase{
            "ServerForm", parts({"PostgreSQL", "", "stat", "db1:5433", "False", "cpi", ""}),
            "Provider=PostgreSQL;User ID=stat;Persist Security Info=False;Initial Catalog=cpi;Data Source=db1:5433;"},
        BuildCase{"ServerFormNeverCarriesAPassword",
                  parts({"PostgreSQL", "secret", "stat", "db1", "True", "cpi", "SSPI"}),
                  "Provider=PostgreSQL;User ID=stat;Persist Security Info=False;Initial Catalog=cpi;Data Source=db1;"},
        BuildCase{"ServerFormWithoutUser", parts({"PostgreSQL", "", "", "db1", "", "cpi", ""}),
                  "Provider=PostgreSQL;User ID=;Persist Security Info=False;Initial Catalog=cpi;Data Source=db1;"},
        BuildCase{"ProviderCaseCounts", parts({"postgresql", "", "u", "h", "False", "d", ""}), "Provider=postgresql;"},
        BuildCase{"OtherProviderAlone", parts({"Microsoft.Jet.OLEDB.4.0", "", "", "/x.mdb", "False", "", ""}),
                  "Provider=Microsoft.Jet.OLEDB.4.0;"},
        BuildCase{"NoProvider", parts({"", "", "", "/x.db3", "False", "", ""}), "Provider=;"}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds for strings already in the builder's own order and spelling; a string with a password or a
// persist value of True would come back changed.
class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, ParseThenBuildGivesTheSameText) {
    const QString s = QString::fromUtf8(GetParam());
    EXPECT_EQ(BuildConnectionString(ParseConnectionString(s, false), false), s);
    EXPECT_EQ(BuildConnectionString(ParseConnectionString(s, true), true), s);
}

// No name function is given here, so the cases are numbered; the strings themselves would not make
// valid test names. The second path holds a blank and an equals sign, which must survive both
// ways.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTrip,
    ::testing::Values(
        "Provider=SQLite;Data Source=/home/u/.local/share/ZEREduvo/Data/RIV_Avuruva.db3;Persist Security Info=False",
        "Provider=SQLite;Data Source=/a b/x=y.db3;Persist Security Info=False",
        "Provider=PostgreSQL;User ID=u;Persist Security Info=False;Initial Catalog=d;Data Source=h;",
        "Provider=PostgreSQL;User ID=stat;Persist Security Info=False;Initial Catalog=cpi_2024;Data "
        "Source=10.0.0.5:5433;",
        "Provider=Other;"));

TEST(ConnectionString, FirstRunFileFormAndServerHelper) {
    EXPECT_EQ(FileConnectionString(QStringLiteral("/d/RIV_Avuruva.db3")),
              QStringLiteral("Provider=SQLite;Data Source=/d/RIV_Avuruva.db3;Persist Security Info=False"));
    // The helper takes host and port apart and joins them as db1:5433 in Data Source;
    // fromConnectionString must split them again into a text host and a numeric port.
    const QString server =
        ServerConnectionString(QStringLiteral("db1"), 5433, QStringLiteral("cpi"), QStringLiteral("stat"));
    EXPECT_EQ(server, QStringLiteral("Provider=PostgreSQL;User ID=stat;Persist Security Info=False;"
                                     "Initial Catalog=cpi;Data Source=db1:5433;"));
    const DatabaseTarget t = DatabaseTarget::fromConnectionString(server);
    EXPECT_EQ(t.host, QStringLiteral("db1"));
    EXPECT_EQ(t.port, 5433);
    EXPECT_EQ(t.database, QStringLiteral("cpi"));
    EXPECT_EQ(t.user, QStringLiteral("stat"));
}

TEST(ConnectionString, SemicolonDoesNotFit) {
    // A null string fits, so an optional value left unset is not refused.
    EXPECT_TRUE(FitsConnectionString(QString()));
    EXPECT_TRUE(FitsConnectionString(QStringLiteral("/a b/c=d.db3")));
    EXPECT_FALSE(FitsConnectionString(QStringLiteral("pass;word")));
    EXPECT_FALSE(FitsConnectionString(QStringLiteral(";")));
}

TEST(ConnectionString, ScrambleIsReversibleAndNeverMakesSemicolons) {
    // Collects the printable ASCII characters 32 to 126, 95 in all, so each one is scrambled and
    // restored once.
    QString all;
    for (int c = 32; c < 127; ++c)
        all += QChar(c);
    const QString scrambled = ScramblePassword(all);
    // One character in gives one character out, so the length cannot change.
    EXPECT_EQ(scrambled.size(), all.size());
    EXPECT_EQ(UnscramblePassword(scrambled), all);
    EXPECT_NE(scrambled, all);
    EXPECT_EQ(scrambled.count(QLatin1Char(';')), all.count(QLatin1Char(';')));
}

// A connection string that must be refused and a piece of the message that tells the user why.
struct BadTarget {
    const char* name;
    const char* connection;
    const char* messagePart;
};

class BadConnection : public ::testing::TestWithParam<BadTarget> {};

TEST_P(BadConnection, NamesWhatIsWrong) {
    try {
        DatabaseTarget::fromConnectionString(QString::fromUtf8(GetParam().connection));
        // FAIL returns from the test without throwing an AppError, so an accepted string is not
        // mistaken for a refusal in the catch below.
        FAIL() << "accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(GetParam().messagePart)))
            << e.description().toStdString();
    }
}

// An empty string has a message of its own, apart from a string that has parts but no provider.
// What else is required depends on the provider: SQLite needs a data source, PostgreSQL an initial
// catalog and, after the host's colon, a port that is a number. An unknown provider is quoted back
// by name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConnection,
    ::testing::Values(BadTarget{"Empty", "", "No database is configured"},
                      BadTarget{"UnknownProvider", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb",
                                "Unknown database provider \"Microsoft.Jet.OLEDB.4.0\""},
                      BadTarget{"NoProvider", "Data Source=x.db3", "names no provider"},
                      BadTarget{"NoFile", "Provider=SQLite;Persist Security Info=False", "no database file"},
                      BadTarget{"NoCatalog", "Provider=PostgreSQL;User ID=u;Data Source=h;", "Initial Catalog"},
                      BadTarget{"BadPort", "Provider=PostgreSQL;Initial Catalog=d;Data Source=h:port;", "port"}),
    [](const auto& info) { return std::string(info.param.name); });

// SQLite by default creates a file that is absent when it is opened, so a mistyped path could
// otherwise turn into a new, empty database.
TEST(Connections, MissingFileIsAnErrorAndIsNotCreated) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing.db3"));
    try {
        Connections::pooled(FileConnectionString(file), nullptr);
        FAIL() << "opened a missing file";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("does not exist")));
        EXPECT_TRUE(e.description().contains(file));
    }
    // Checked after the catch, so it also covers anything the failed attempt might have left on
    // disk.
    EXPECT_FALSE(QFile::exists(file));
}

TEST(Connections, UnreachableServerNamesTheServer) {
    // A port on loopback where nothing listens.
    const QString conn = QStringLiteral(
        "Provider=PostgreSQL;User ID=nobody;Persist Security Info=False;Initial Catalog=none;Data Source=127.0.0.1:1;");
    try {
        Connections::pooled(conn, nullptr);
        FAIL() << "connected to nothing";
    } catch (const AppError& e) {
        // The message names the target as host:port/database, which tells the user which of
        // several servers did not answer.
        EXPECT_TRUE(e.description().contains(QStringLiteral("127.0.0.1:1/none"))) << e.description().toStdString();
    }
}

}  // namespace

// Every connection string is built in one place, and a value that would not read back
// as written is refused there: a path or name with ";" would cut the string short and
// name another database, and so would the name of another part inside a value.
struct UnfitValue {
    // A build that must throw, kept as a function so that it runs inside the loop's try block and
    // not while the table is being filled.
    const char* what;
    std::function<QString()> build;
    const char* says;
};

TEST(ConnectionString, AValueThatWouldNotReadBackIsRefusedWhereverTheStringIsBuilt) {
    // Each value would read back as something else. "/data/RIV;.db3" would be cut to "/data/RIV".
    // The user "Data Source=evil" holds no semicolon, but User ID is written before Data Source
    // and the first occurrence wins, so the server would read back as evil.
    const UnfitValue cases[] = {
        {"a path with ;", [] { return FileConnectionString("/data/a;Data Source=/tmp/other.db3"); }, "\";\""},
        {"a path ending in ;", [] { return FileConnectionString("/data/RIV;.db3"); }, "\";\""},
        {"a user with ;", [] { return ServerConnectionString("db", 5432, "cpi", "u;Initial Catalog=x"); }, "\";\""},
        {"a database with ;", [] { return ServerConnectionString("db", 5432, "cpi;x", "u"); }, "\";\""},
        {"a server with ;", [] { return ServerConnectionString("db;x", 5432, "cpi", "u"); }, "\";\""},
        {"a user holding another part", [] { return ServerConnectionString("db", 5432, "cpi", "Data Source=evil"); },
         "another part"},
        {"parts set by hand",
         [] {
             // Sets the parts directly, past the two helpers, to show that BuildConnectionString
             // itself refuses the value.
             ConnectionParts p;
             p[PartProvider] = ProviderSQLite;
             p[PartDataSource] = "/x;y.db3";
             return BuildConnectionString(p, false);
         },
         "\";\""},
    };
    for (const UnfitValue& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const QString built = c.build();
            // ADD_FAILURE and not FAIL: it records the failure and lets the loop go on to the
            // remaining cases.
            ADD_FAILURE() << "built " << built.toStdString();
        } catch (const AppError& e) {
            // The error number is checked too, so an AppError of another kind does not pass as the
            // refusal.
            EXPECT_EQ(e.number(), ErrorNumber::Connection);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.says))) << e.description().toStdString();
        }
    }
    // Other characters are a path's own: blanks, "=", quotes and brackets read back.
    const QString odd = "/data/it's a (new) = copy.db3";
    // Reads the path back through DatabaseTarget, which shows that the refusal above does not
    // reach too far: an equals sign alone is no reason to reject a path.
    EXPECT_EQ(DatabaseTarget::fromConnectionString(FileConnectionString(odd)).file, odd);
}

// A path with ";" never reaches a connection: the file the cut string would name is
// neither opened nor written.
TEST(Connections, APathWithASemicolonOpensNoOtherFile) {
    QTemporaryDir dir;
    // The decoy has the name that would remain if the path were cut at its semicolon: "other;.db3"
    // becomes "other".
    const QString other = dir.filePath("other");
    QFile decoy(other);
    // The decoy must exist, or the test would pass merely because the shortened path names no
    // file.
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.write("not a database");
    decoy.close();
    // FileConnectionString throws while the argument is being evaluated, so pooled is not even
    // entered.
    EXPECT_THROW(Connections::pooled(FileConnectionString(other + ";.db3"), nullptr), AppError);
    // 14 is the length of "not a database"; another size would mean that something had written to
    // the decoy.
    EXPECT_EQ(QFileInfo(other).size(), 14);
}
