#pragma once

#include "shell/user_prompts.h"

#include <QString>

struct EngineContext;

// The question before an outlet is deleted, Yes, No and Cancel with No the default. It
// names the outlet by its ID; where another outlet carries the same ID (a clone does),
// by its name and serial number too, so that the user knows which one goes.
UserPrompts::Box DeleteOutletQuestion(const EngineContext& context, const QString& id, const QString& name,
                                      const QString& estSN);

// Deletes the outlet (OutletStore::DelEst, whose errors are raised); once it is deleted,
// every window showing it closes (DatabaseChanges::outletDeleted). False when it was not.
bool DeleteOutlet(const EngineContext& context, const QString& estSN);
