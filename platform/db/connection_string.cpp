/*
 * Turns connection parts into a string and back, and scrambles passwords by a reversible shift.
 * The two form builders fill in the parts and hand them to BuildConnectionString, which parses its
 * own result to prove that each value it wrote survives. Parsing finds keys by plain search, so
 * that check is what keeps a value from being mistaken for something else.
 */
#include "platform/db/connection_string.h"

#include "platform/core/app_error.h"

#include <QList>
#include <cmath>

namespace {

// In the order of ConnectionPart: the index found here is the index into the parts.
const char* const kKeys[7] = {
    "Provider=",        "Password=",           "User ID=", "Data Source=", "Persist Security Info=",
    "Initial Catalog=", "Integrated Security="};

// Printable ASCII without ";", so no scrambled text can cut a connection string short.
const QString& substitutionAlphabet() {
    // Built once: the 94 characters from "!" to "~" less ";" leave 93.
    static const QString alphabet = [] {
        QString a;
        for (char c = '!'; c <= '~'; ++c)
            if (c != ';')
                a += QLatin1Char(c);
        return a;
    }();
    return alphabet;
}

// Moves each character by places in the alphabet, wrapping round; one outside it, such as a space,
// stays as it is. With 47, "A" at 31 becomes "p" at 78, and -47 brings it back. Since 47 twice is
// 94, not 93, scrambling again does not unscramble.
QString shift(const QString& text, int by) {
    const QString& alphabet = substitutionAlphabet();
    const int n = alphabet.size();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int i = alphabet.indexOf(c);
        // The remainder of a negative number is negative in C++, hence the added n: "A" shifted by
        // -47 gives -16, then 77.
        out += i < 0 ? c : alphabet.at(((i + by) % n + n) % n);
    }
    return out;
}

// "True", "1" and "-1" read as true; an empty text, "0", "yes" and "nan" do not.
bool readsAsTrue(const QString& value) {
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double number = v.toDouble(&isNumber);
    return isNumber && std::isfinite(number) && number != 0;
}

}  // namespace

ConnectionParts ParseConnectionString(const QString& connection, bool scramble) {
    ConnectionParts parts;
    for (int i = 0; i < 7; ++i) {
        const int at = connection.indexOf(QLatin1String(kKeys[i]));
        if (at < 0)
            continue;
        // Without a closing ";" the value runs to the end of the string, which is what a length of
        // -1 asks of mid.
        const int end = connection.indexOf(QLatin1Char(';'), at);
        const QString piece = connection.mid(at, end < 0 ? -1 : end - at);
        // Cuts at the first "=", the key's own, so "Data Source=a=b" gives "a=b".
        parts[i] = piece.mid(piece.indexOf(QLatin1Char('=')) + 1);
    }
    if (scramble && !parts[PartPassword].isEmpty())
        parts[PartPassword] = ScramblePassword(parts[PartPassword]);
    // A string that lacks the Persist Security Info part loses its password too, as an empty value
    // is not true.
    if (!readsAsTrue(parts[PartPersistSecurity]))
        parts[PartPassword].clear();
    return parts;
}

QString BuildConnectionString(const ConnectionParts& parts, bool /*unscramble*/) {
    QString s = QStringLiteral("Provider=") + parts[PartProvider] + QLatin1Char(';');
    // Lists just the parts put into the string: a password given in parts is not written, so
    // comparing it would refuse a good string.
    QList<ConnectionPart> written{PartProvider};
    if (parts[PartProvider] == ProviderSQLite) {
        s += QStringLiteral("Data Source=") + parts[PartDataSource] + QStringLiteral(";Persist Security Info=False");
        written << PartDataSource;
    } else if (parts[PartProvider] == ProviderPostgreSQL) {
        s += QStringLiteral("User ID=") + parts[PartUserId] +
             QStringLiteral(";Persist Security Info=False;Initial Catalog=") + parts[PartInitialCatalog] +
             QStringLiteral(";Data Source=") + parts[PartDataSource] + QLatin1Char(';');
        written << PartUserId << PartInitialCatalog << PartDataSource;
    }
    // Every value must read back as it was written: a ";" in it would end it early, and
    // the name of another part in it would be found in that part's place. Either way
    // the string would name another database than the one meant.
    const ConnectionParts back = ParseConnectionString(s, false);
    // A database named "x;y" reads back as "x", differs from what was given and is refused.
    for (ConnectionPart part : written)
        if (back[part] != parts[part])
            throw AppError(ErrorNumber::Connection, ConnectionValueRefusal(part, parts[part]));
    return s;
}

QString ConnectionValueRefusal(ConnectionPart part, const QString& value) {
    QString what;
    switch (part) {
    case PartProvider: what = QStringLiteral("The provider"); break;
    case PartUserId: what = QStringLiteral("The user name"); break;
    case PartInitialCatalog: what = QStringLiteral("The database name"); break;
    case PartDataSource: what = QStringLiteral("The database file or server"); break;
    default: what = QStringLiteral("The value"); break;
    }
    const QString why = value.contains(QLatin1Char(';'))
                            ? QStringLiteral("it holds \";\", which would end it early")
                            : QStringLiteral("it holds the name of another part of the connection");
    // One arg call with all three texts fills the places in a single pass, so a "%3" inside the
    // value is left as it stands.
    return QStringLiteral("%1 \"%2\" cannot be written into a connection string: %3. Choose a name without it.")
        .arg(what, value, why);
}

QString ScramblePassword(const QString& text) { return shift(text, 47); }
QString UnscramblePassword(const QString& text) { return shift(text, -47); }

QString FileConnectionString(const QString& file) {
    ConnectionParts parts;
    parts[PartProvider] = ProviderSQLite;
    parts[PartDataSource] = file;
    parts[PartPersistSecurity] = QStringLiteral("False");
    return BuildConnectionString(parts, false);
}

QString ServerConnectionString(const QString& host, int port, const QString& database, const QString& user) {
    ConnectionParts parts;
    parts[PartProvider] = ProviderPostgreSQL;
    parts[PartUserId] = user;
    // Host "db" with port 5432 is stored as "db:5432".
    parts[PartDataSource] = host + QLatin1Char(':') + QString::number(port);
    parts[PartPersistSecurity] = QStringLiteral("False");
    parts[PartInitialCatalog] = database;
    return BuildConnectionString(parts, false);
}

// Tests for ";" alone; a value holding another part's name passes here and is left to the
// read-back check in BuildConnectionString.
bool FitsConnectionString(const QString& value) { return !value.contains(QLatin1Char(';')); }
