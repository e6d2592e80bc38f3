#pragma once

#include "engine/store/product_store.h"

// Makes a second variety of an outlet out of an existing one: every row kept under the
// variety's code is copied under a new numbered code, with zero weight and share.
class ProductCloning : public virtual ProductStore {
public:
    // Copies the variety's product, weight, stored-result, price and variety-code rows
    // under the new code in one transaction. False, with a message to the user, when the
    // new code is already in use in the outlet; a failing copy raises and leaves nothing.
    bool CloneTrans(int intEstSN, const QString& iCode) const;

protected:
    // The number of the next clone of the code in the outlet, 1 or more.
    int GetLastDigit(int intEstSN, const QString& iCode) const;
    // The code the clone numbered n takes.
    static QString cloneCode(const QString& code, int n);
};
