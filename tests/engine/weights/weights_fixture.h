#pragma once

#include "engine/weights/weight_date_prompt.h"
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/memory_settings.h"

#include <functional>

// The screens as the weights runs meet them: messages apart by kind, errors for the
// reporter and a cancel tied to a status text.
class WeightsHost : public RecordingHost {
public:
    void setStatus(const QString& text) override;
    void showCritical(const QString& text) override { criticals << text; }
    void reportError(const AppError& error) override { errors << error; }

    QStringList criticals;
    QList<AppError> errors;
    QString cancelOnStatus;                        // sets the cancel flag when the status line shows it
    std::function<void(const QString&)> onStatus;  // what else happens meanwhile
};

// The default weight date window as the runs ask for it: counted, and what the user
// does there.
class WeightDateWindow : public WeightDatePrompt {
public:
    bool chooseDefaultWeightDate() override;

    int opened = 0;
    std::function<bool()> onOpen;  // none: the user closes it without a date
};

// A small register at the weight date 1/1/2000, the setting holding that date.
class WeightsTest : public QueryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addArea(const QString& code);
    void addItem(const QString& code, const QString& area, const QVariant& weight, int seq);
    // An outlet of area and sample group (Null for an invalid QVariant) with status.
    void addGroupOutlet(int estSN, const QString& area, const QVariant& group, const QVariant& status);
    QVariant prodWeight(int estSN, const QString& code, const char* column = "Weight");
    QVariant estWeight(int estSN, const QDate& date, const char* column = "EstAdjWeight");
    // Makes every write of a weight into tblProdWeight for this code fail inside the
    // database (the seeding, which writes none, goes through).
    void failWritesOf(const QString& code);

    static const QDate Jan2000;
    WeightsHost screens;
    WeightDateWindow weightDate;
    MemorySettings settings;
};
