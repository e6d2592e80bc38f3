/*
 * Owns the timers whenModal makes: they hang on one parent object, and a listener added on its
 * first use deletes the ones still there after each test.
 */
#include "tests/support/screen/controls.h"

#include <gtest/gtest.h>

namespace {

class EndModalWaits : public testing::EmptyTestEventListener {
public:
    explicit EndModalWaits(QObject& waits) : waits_(waits) {}
    void OnTestEnd(const testing::TestInfo&) override {
        qDeleteAll(waits_.findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
    }

private:
    QObject& waits_;
};

}  // namespace

QObject& modalWaitsOfTheTest() {
    static QObject* waits = [] {
        auto* parent = new QObject(qApp);
        // The listener list takes ownership.
        testing::UnitTest::GetInstance()->listeners().Append(new EndModalWaits(*parent));
        return parent;
    }();
    return *waits;
}
