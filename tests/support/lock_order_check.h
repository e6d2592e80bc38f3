#pragma once

#include <gtest/gtest.h>

// Fails the test in which a transaction takes a lock out of the one lock order
// (RecordLocks::take), on either database kind: such a save could deadlock with another.
class LockOrderCheck : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};
