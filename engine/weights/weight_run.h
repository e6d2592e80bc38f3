#pragma once

#include "engine/weights/weight_date_prompt.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class EngineHost;

// How a weights run ended, for the command that started it.
enum class WeightRunEnd {
    NothingToDo,  // no weight date confirmed, or nothing to work on (said so)
    Refused,      // the weight date is no date: said so before anything was written
    Cancelled,    // the user closed the progress display; nothing was changed
    Stopped,      // a write or a step failed and its message was shown; nothing was changed
    Failed,       // an error ended the run (to the error reporter); nothing was changed
    Completed     // the run reached its closing step
};

struct WeightRunOutcome {
    WeightRunEnd end = WeightRunEnd::NothingToDo;
    int rowsWritten = 0;     // weight rows the run wrote
    QStringList passedOver;  // what the run left as it was, as its closing message names it
};

// The setting DefaultWeightDate as the weights runs read it: when it is empty, the
// prompt asks for a date first and the setting is read again. confirmed is false when
// it was asked and no date was chosen.
QString defaultWeightDateText(WeightDatePrompt& prompt, bool& confirmed);

// The weight date of a run. An empty text or one that is no date is refused with a
// message before anything is written: no date then.
std::optional<QDate> weightDateOrRefuse(const QString& text, EngineHost& host);

// A stored number; no value for Null, an empty text or anything that is no number.
std::optional<double> storedNumber(const QVariant& value);
