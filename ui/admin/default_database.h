#pragma once

#include "engine/admin/db_archive.h"

class SettingsStore;

// Makes a database file the working one: writes the three settings at once (and the
// file kind of database).
void storeDefaultDatabase(SettingsStore& settings, const DefaultDatabase& database);
