/*
 * Sends each announcement as a signal of one shared notifier, built on first use; windows connect
 * to instance().
 */
#include "shell/database_changes.h"

DatabaseChanges& DatabaseChanges::instance() {
    static DatabaseChanges notifier;
    return notifier;
}

void DatabaseChanges::announce() { emit instance().changed(); }

void DatabaseChanges::announceAreas() { emit instance().areasSaved(); }

void DatabaseChanges::announceOutletDeleted(int estSN) { emit instance().outletDeleted(estSN); }
