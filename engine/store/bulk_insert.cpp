/*
 * Hands rows of QVariants to the native writer: the caller's callback fills one list per row, and
 * put passes on its cells in order, choosing the native call by the type each QVariant holds. The
 * Transaction form takes the handle and leaves the work to the other.
 */
#include "engine/store/bulk_insert.h"

#include "engine/store/native_sql.h"

namespace {

// One QVariant as the native writer takes it.
void put(NativeValues& out, const QVariant& v) {
    if (v.isNull())
        return out.null();
    switch (v.typeId()) {
    case QMetaType::Double: return out.real(v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return out.integer(v.toLongLong());
    case QMetaType::Bool: return out.boolean(v.toBool());
    case QMetaType::QDate: return out.date(v.toDate());
    case QMetaType::QDateTime: return out.timestamp(v.toDateTime());
    default: return out.text(v.toString());
    }
}

}  // namespace

void bulkInsert(Transaction& tx, const QString& table, const QStringList& columns, int rows,
                const std::function<void(int, QVariantList&)>& row) {
    bulkInsert(NativeHandle(tx.database(), tx.dialect()), table, columns, rows, row);
}

void bulkInsert(const NativeHandle& tx, const QString& table, const QStringList& columns, int rows,
                const std::function<void(int, QVariantList&)>& row) {
    QVariantList values;
    nativeInsert(tx, table, columns, rows, [&](int i, NativeValues& out) {
        // The one list serves row after row; not emptied here, it would hand on the cells of
        // earlier rows again.
        values.clear();
        row(i, values);
        for (const QVariant& v : values)
            put(out, v);
    });
}
