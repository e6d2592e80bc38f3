#include "platform/core/app_error.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/db/database_target.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* name;
    const char* input;
    bool scramble;
    ConnectionParts expected;
};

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
    EXPECT_EQ(ParseConnectionString(QString::fromUtf8(c.input), c.scramble), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseConnection,
    ::testing::Values(
        ParseCase{"FileForm", "Provider=SQLite;Data Source=/d/RIV_Avuruva.db3;Persist Security Info=False", false,
                  parts({"SQLite", "", "", "/d/RIV_Avuruva.db3", "False", "", ""})},
        ParseCase{"ServerForm",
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
        ParseCase{"ValueMayHoldEquals", "Provider=X;Data Source=a=b", false,
                  parts({"X", "", "", "a=b", "", "", ""})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionString, BuildsThePlatformForms) {
    EXPECT_EQ(FileConnectionString(QStringLiteral("/d/RIV_Avuruva.db3")),
              QStringLiteral("Provider=SQLite;Data Source=/d/RIV_Avuruva.db3;Persist Security Info=False"));
    ConnectionParts server = parts({"PostgreSQL", "secret", "stat", "db1:5433", "True", "cpi", ""});
    EXPECT_EQ(BuildConnectionString(server, true),
              QStringLiteral("Provider=PostgreSQL;User ID=stat;Persist Security Info=False;"
                             "Initial Catalog=cpi;Data Source=db1:5433;"));
    EXPECT_EQ(BuildConnectionString(parts({"Other"}), false), QStringLiteral("Provider=Other;"));
}

TEST(ConnectionString, RoundTripsBothForms) {
    for (const QString& s :
         {QStringLiteral("Provider=SQLite;Data Source=/a b/x.db3;Persist Security Info=False"),
          QStringLiteral("Provider=PostgreSQL;User ID=u;Persist Security Info=False;Initial Catalog=d;Data Source=h;")})
        EXPECT_EQ(BuildConnectionString(ParseConnectionString(s, false), false), s);
}

TEST(ConnectionString, ScrambleIsReversibleAndNeverMakesSemicolons) {
    QString all;
    for (int c = 32; c < 127; ++c)
        all += QChar(c);
    const QString scrambled = ScramblePassword(all);
    EXPECT_EQ(scrambled.size(), all.size());
    EXPECT_EQ(UnscramblePassword(scrambled), all);
    EXPECT_NE(scrambled, all);
    EXPECT_EQ(scrambled.count(QLatin1Char(';')), all.count(QLatin1Char(';')));
}

struct BadTarget {
    const char* name;
    const char* connection;
    const char* messagePart;
};

class BadConnection : public ::testing::TestWithParam<BadTarget> {};

TEST_P(BadConnection, NamesWhatIsWrong) {
    try {
        DatabaseTarget::fromConnectionString(QString::fromUtf8(GetParam().connection));
        FAIL() << "accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(GetParam().messagePart)))
            << e.description().toStdString();
    }
}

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
        EXPECT_TRUE(e.description().contains(QStringLiteral("127.0.0.1:1/none"))) << e.description().toStdString();
    }
}

}  // namespace
