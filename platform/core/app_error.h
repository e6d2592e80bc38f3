#pragma once

#include <QString>
#include <stdexcept>

// An error as the system reports it: a number, a description and the source that
// raised it ("SaveObs, ZOREngine"). Engine operations re-raise what they catch with
// their own source, keeping number and description.
class AppError : public std::runtime_error {
public:
    AppError(int number, QString description, QString source = {});

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }

    AppError withSource(const QString& source) const;

private:
    int number_;
    QString description_;
    QString source_;
};

// An argument the operation cannot take ("Invalid procedure call or argument").
AppError invalidArgumentError();

// Error numbers of the system's own refusals; database errors carry the driver's number.
namespace ErrorNumber {
constexpr int General = 0;
constexpr int InvalidArgument = 5;      // an argument the operation cannot take
constexpr int TypeMismatch = 13;        // a text that should be a number and is not
constexpr int FileAccess = 75;          // a file that cannot be written or read
constexpr int InvalidUseOfNull = 94;    // a Null where a value is needed
constexpr int Connection = 3704;        // no usable connection to the database
constexpr int Refused = 1001;           // a change refused to keep the data sound
constexpr int Cancelled = 1200;         // the user stopped the operation (database errors take 1000 to 1004)
constexpr int ChangedSinceRead = 1100;  // a record changed in the database since the window read it
constexpr int RecordsBusy = 1101;       // another user's save held the records past the wait's bound
constexpr int SavedAtOnce = 1102;       // two saves stood in each other's way (a deadlock), again on the retry
constexpr int ServerGone = 1103;        // the database server closed the connection during the command
constexpr int NoCurrentRecord = 3021;   // the row to change is not stored
}  // namespace ErrorNumber
