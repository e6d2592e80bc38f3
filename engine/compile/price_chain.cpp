/*
 * Interns flag texts under a mutex: inserting a text already held yields the existing element,
 * whose address survives rehashing, so equal flags share one pointer.
 */
#include "engine/compile/price_chain.h"

#include <QHashFunctions>
#include <QMutex>
#include <unordered_set>

const QString& FlagText::intern(const QString& text) {
    struct Hash {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    static QMutex mutex;
    static std::unordered_set<QString, Hash>* texts =
        new std::unordered_set<QString, Hash>;  // never freed: rows point into it
    const QMutexLocker lock(&mutex);
    return *texts->insert(text).first;
}
