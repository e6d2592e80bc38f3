#pragma once

#include "engine/store/product_store.h"

// Makes a second variety of an outlet out of an existing one: every row kept under the
// variety's code is copied under a new numbered code, with zero weight and share, and the
// copy is recorded (CloneRecord), by which the new variety is known as a clone.
class ProductCloning : public virtual ProductStore {
public:
    // Copies the variety's product, weight, stored-result, price and variety-code rows
    // under the new code in one transaction, the outlet and the variety locked. True when
    // copied; an outlet or variety not stored is refused (ErrorNumber::Refused), and a
    // failing copy raises and leaves nothing.
    bool CloneTrans(int intEstSN, const QString& iCode) const;

protected:
    // The number of the next clone of the code in the outlet, 1 or more.
    int GetLastDigit(int intEstSN, const QString& iCode) const;
    // The code the clone numbered n takes.
    static QString cloneCode(const QString& code, int n);
    // The code of the clone made now: from GetLastDigit's number on, the first whose code
    // holds no row of the outlet.
    QString freeCloneCode(int intEstSN, const QString& iCode) const;
};
