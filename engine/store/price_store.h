#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <optional>

// One price of a series saved at once (the price history editor's rows).
struct PricePoint {
    QDate date;
    double value = 0;  // 0: no price
    QString flag;      // "Actual", "Imputed", or empty
};

// The price record of the outlet, code and date as a save writes it, with what its window
// read of it (price and flag; none: no row then), standing under its outlet and code.
RecordWrite priceRecordWrite(int estSN, const QString& code, const QDate& date, double value, const QString& flag,
                             const std::optional<QVariantList>& read);

// The observation of the outlet, code and date as the price history's Remove deletes it
// or its date move moves it: refused while its outlet or code no longer stands as the
// window read them. The observation itself is compared with nothing.
RecordWrite priceRowChange(int estSN, const QString& code, const QDate& date);

// The prices a window read, by code and date, from GetProdAndPrice's rows: what its
// saves compare with the stored prices before they write.
class PricesRead {
public:
    PricesRead() = default;
    explicit PricesRead(const QueryResult& prodAndPrice);
    // The price record of the outlet, code and date as a save writes it, with what the
    // window read of it.
    RecordWrite write(int estSN, const QString& code, const QDate& date, double value, const QString& flag) const;
    // A write done at once: the observation moved to another date, or deleted.
    void moved(const QString& code, const QDate& from, const QDate& to);
    void removed(const QString& code, const QDate& date);
    // Whether the window read a stored price of the code at the date (or moved one there).
    bool holds(const QString& code, const QDate& date) const;

private:
    static QString key(const QString& code, const QDate& date);
    QHash<QString, QVariantList> read_;  // price and flag
};

// One stored price of GetPrice by its fields.
struct PriceRow {
    QVariant EstSN, Code, Date, Value1, Value1_Flag, Updated;

    // The prices of a GetPrice result in its order; none when Empty.
    static QList<PriceRow> rowsOf(const QueryResult& prices);
};

// One observation of a save that writes many at once.
struct PriceObservation {
    QString code;
    int estSN = 0;
    QDate date;
    double value = 0;
    QString flag;
};

// The monthly price observations (tblPrice): one row per outlet, code and date. A price
// below 0 is refused (ErrorNumber::Refused, naming it) by every save before it writes.
class PriceStore : public virtual EngineCore {
public:
    // Inserts or overwrites the observation of the outlet, code and date. The code is
    // stored as passed; an omitted flag is stored as an empty text; the note is kept.
    // Given what the window read of the record, a row changed since is refused
    // (ErrorNumber::ChangedSinceRead) and nothing is written.
    bool SaveObs(const QString& iCode, int iEstSN, const QDate& iDate, double iValue, const QString& iValue_Flag = {},
                 const RecordWrite* checked = nullptr) const;
    // Saves a series of one product with a progress display, all rows or none. Rows with
    // a record in checked (by index) are refused as SaveObs refuses them, and then none
    // of the series is written.
    bool SaveObsArr(int EstSN, const QString& iCode, const QList<PricePoint>& prices,
                    const QList<RecordWrite>& checked = {}) const;
    // Saves every observation as SaveObs does, in one transaction: all or none; checked
    // as SaveObsArr checks. With them each of gaps is added where its outlet and code
    // have no price in its month, and only there: a gap never changes a stored row.
    bool SavePrices(const QList<PriceObservation>& prices, const QList<RecordWrite>& checked = {},
                    const QList<PriceObservation>& gaps = {}) const;
    // True when the outlet and code have any price row, placeholders included.
    bool PriceExist(int EstSN, const QString& ProdCode) const;
    // Deletes one observation. Given it as its window read it (priceRowChange), one whose
    // outlet or code is gone since is refused (ErrorNumber::ChangedSinceRead) and nothing
    // is deleted.
    bool DelObs(int EstSN, const QString& iCode, const QDate& iDate, const RecordWrite* checked = nullptr) const;
    // Moves one observation to another date. False when there is none to move, when the
    // outlet and code already have a price in the new date's month, or when another
    // user's save holds it (the user is told both), or on another error. Given it as read,
    // it is refused as DelObs refuses it, and the refusal is raised.
    bool UpdateObsDate(int EstSN, const QString& iCode, const QDate& OldDate, const QDate& NewDate,
                       const RecordWrite* checked = nullptr) const;
    // The stored price, 0 when there is no row.
    double GetPriceObs(int iEstSN, const QString& iCode, const QDate& iDate) const;
    // Fields: 0 EstSN, 1 Code, 2 Date, 3 Value1, 4 Value1_Flag, 5 Updated; by date, no spare row.
    QueryResult GetPrice(int iEstSN, const QString& iCode) const;
    // The distinct price dates in ascending order without 1/1/1900 (the comparison's
    // placeholder date); nullopt when the table has no rows.
    std::optional<QList<QDate>> getPriceDates() const;
    // The number of imputed prices, of every date or of the date given as "m/d/yyyy"
    // text; the text is rewritten "mm/dd/yyyy".
    int getNoImpPrice() const;
    int getNoImpPrice(QString& iDate) const;
    // Deletes the imputed prices, of every date or of the date given as "m/d/yyyy" text.
    bool DelImputedPrice(const QString& iDate = {}) const;

    // The key of a price record, as statements name its columns.
    static QStringList priceKeyColumns();

protected:
    // Inside a save's transaction: every price record locked, those with a record in
    // checked (by index) checked, then each written as obsWrite writes it, in key order;
    // written(n) after the nth.
    static void writePrices(Transaction& tx, const QList<PriceObservation>& prices, const QList<RecordWrite>& checked,
                            const std::function<void(int)>& written);
    // Inside a save's transaction: each of gaps added, in key order, where its outlet
    // and code have no price in its month.
    static void fillGaps(Transaction& tx, const QList<PriceObservation>& gaps);
    // The statement that adds one observation not stored yet; nothing where one is.
    static SqlStatement obsInsert(int estSN, const QString& code, const QDate& date, double value, const QString& flag);
    // The statement that writes one observation: added, or its price, flag and time
    // stamp overwritten; the note stays.
    static SqlStatement obsWrite(int estSN, const QString& code, const QDate& date, double value, const QString& flag);
};
