#pragma once

#include <QObject>

// Tells the open windows that the live database has changed (another file or server):
// what they show of the previous one is no longer true; that a list other windows show
// was saved: the area list; and that an outlet was deleted.
class DatabaseChanges : public QObject {
    Q_OBJECT
public:
    static DatabaseChanges& instance();
    // Called where the live connection is switched.
    static void announce();
    // Called once the area list is stored.
    static void announceAreas();
    // Called once the outlet of this serial number is deleted.
    static void announceOutletDeleted(int estSN);

signals:
    void changed();
    void areasSaved();
    void outletDeleted(int estSN);
};
