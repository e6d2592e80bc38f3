#pragma once

#include "engine/store/changed_since_read.h"

#include <QList>

struct EngineContext;

// Before a save writes records that its window or dialog read earlier: which of them
// changed in the database since. Those are named in a question: write over them (their
// reads become what is stored now, so the save's own check still refuses a later
// change), show what is stored now, or keep editing as it is. Errors of the check are
// raised. Every window and dialog that saves what it read asks through this.
enum class BeforeSaving { Write, ShowStored, KeepEditing };
BeforeSaving askAboutChangedRecords(EngineContext& context, QList<RecordWrite>& writes);
