#pragma once

#include <QObject>

// Tells the open windows that the live database has changed (another file or server):
// what they show of the previous one is no longer true; and that a list other windows
// show was saved: the area list.
class DatabaseChanges : public QObject {
    Q_OBJECT
public:
    static DatabaseChanges& instance();
    // Called where the live connection is switched.
    static void announce();
    // Called once the area list is stored.
    static void announceAreas();

signals:
    void changed();
    void areasSaved();
};
