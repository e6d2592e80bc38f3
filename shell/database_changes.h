#pragma once

#include <QObject>

// Tells the open windows that the live database has changed (another file or server):
// what they show of the previous one is no longer true.
class DatabaseChanges : public QObject {
    Q_OBJECT
public:
    static DatabaseChanges& instance();
    // Called where the live connection is switched.
    static void announce();

signals:
    void changed();
};
