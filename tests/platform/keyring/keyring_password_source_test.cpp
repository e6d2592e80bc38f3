/*
 * Checks where a password source backed by a keyring gets its answer for a database login: from
 * the stored secret if there is one, otherwise by asking the user, and after that from what the
 * run already knows. An in-memory store takes the keyring's place and counts its reads, while the
 * prompt callbacks count how often the user is asked. Each test builds its own store and source,
 * so no answer carries over from one test to the next.
 */
#include "platform/keyring/keyring_password_source.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

class FakeStore final : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override {
        ++reads;
        // Looked up first, so that a key without a secret gives nullopt and a stored empty secret
        // still counts as found.
        if (!secrets.contains(key))
            return std::nullopt;
        return secrets.value(key);
    }
    bool write(const QString& key, const QString& secret) override {
        secrets.insert(key, secret);
        return true;
    }
    // Changes only what keeps() is told; read() and write() work the same with answers set to
    // false.
    bool reachable() override { return answers; }
    QHash<QString, QString> secrets;
    bool answers = true;
    int reads = 0;
};

// The secret's key is built from user, host and port, here "stat@db1:5433". The database is no
// part of it, so targets that differ only in database share one login.
DatabaseTarget server(const QString& database = QStringLiteral("cpi")) {
    DatabaseTarget t;
    t.kind = DatabaseTarget::Kind::Server;
    t.host = QStringLiteral("db1");
    t.port = 5433;
    t.user = QStringLiteral("stat");
    t.database = database;
    return t;
}

TEST(KeyringPasswordSource, KeyringAnswerIsUsedWithoutAsking) {
    FakeStore store;
    store.secrets.insert(QStringLiteral("stat@db1:5433"), QStringLiteral("s3cret"));
    int asked = 0;
    KeyringPasswordSource source(store, [&](const DatabaseTarget&) {
        ++asked;
        return std::optional<QString>(QStringLiteral("typed"));
    });
    EXPECT_EQ(source.passwordFor(server()), QStringLiteral("s3cret"));
    EXPECT_EQ(asked, 0);
}

TEST(KeyringPasswordSource, UserIsAskedOncePerRunPerLogin) {
    FakeStore store;
    int asked = 0;
    KeyringPasswordSource source(store, [&](const DatabaseTarget&) {
        ++asked;
        return std::optional<QString>(QStringLiteral("typed"));
    });
    EXPECT_EQ(source.passwordFor(server()), QStringLiteral("typed"));
    EXPECT_EQ(source.passwordFor(server(QStringLiteral("other_db"))), QStringLiteral("typed"));  // same login
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(store.secrets.isEmpty());  // a prompted answer is not written to the keyring
}

TEST(KeyringPasswordSource, DeclinedPromptIsNotRepeated) {
    FakeStore store;
    int asked = 0;
    KeyringPasswordSource source(store, [&](const DatabaseTarget&) {
        ++asked;
        // An empty optional means the user declined. That answer has to be remembered too, or each
        // further connection would prompt again.
        return std::optional<QString>();
    });
    EXPECT_EQ(source.passwordFor(server()), QString());
    EXPECT_EQ(source.passwordFor(server()), QString());
    EXPECT_EQ(asked, 1);
}

TEST(KeyringPasswordSource, RememberFillsTheKeyringAndTheRun) {
    FakeStore store;
    // With no callback there is nobody to ask, so the password read back below can only come from
    // what remember() kept.
    KeyringPasswordSource source(store, {});
    source.remember(server(), QStringLiteral("new"));
    EXPECT_EQ(store.secrets.value(QStringLiteral("stat@db1:5433")), QStringLiteral("new"));
    EXPECT_EQ(source.passwordFor(server()), QStringLiteral("new"));
}

// A typed password is kept for the next start only where a keyring service answers.
TEST(KeyringPasswordSource, KeepsPasswordsOnlyWhereTheKeyringAnswers) {
    for (const bool answers : {true, false}) {
        FakeStore store;
        store.answers = answers;
        KeyringPasswordSource source(store, {});
        EXPECT_EQ(source.keeps(), answers);
    }
    EXPECT_FALSE(TypedPassword(QStringLiteral("x")).keeps());
}

TEST(KeyringPasswordSource, FilesHaveNoPassword) {
    FakeStore store;
    KeyringPasswordSource source(store,
                                 [](const DatabaseTarget&) { return std::optional<QString>(QStringLiteral("x")); });
    DatabaseTarget file;
    // The kind stays at its default, which has to mean a file here.
    file.file = QStringLiteral("/d/x.db3");
    EXPECT_EQ(source.passwordFor(file), QString());
    // The callback would have answered "x", so the empty password shows the user was not asked,
    // and the count shows the keyring was not read either.
    EXPECT_EQ(store.reads, 0);
}

}  // namespace
