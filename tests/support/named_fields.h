#pragma once

#include "engine/store/query_result.h"

#include <QList>
#include <QVariant>
#include <gtest/gtest.h>
#include <utility>

// The fields of a row read by name, each beside the value a named reader gave it.
using NamedFields = QList<std::pair<const char*, QVariant>>;

// Each named value is the result's field of that name in that row, looked up by the
// name the query gave it rather than by position; and it holds a value, so that two
// fields swapped cannot both read as empty.
inline void ExpectFieldsByName(const QueryResult& result, int row, const NamedFields& fields) {
    for (const auto& [name, value] : fields) {
        ASSERT_GE(result.fieldIndex(QString::fromLatin1(name)), 0) << name;
        EXPECT_EQ(value, result.value(row, QString::fromLatin1(name))) << name << " in row " << row;
        EXPECT_FALSE(value.isNull()) << name << " in row " << row << " holds no value to compare";
    }
}
