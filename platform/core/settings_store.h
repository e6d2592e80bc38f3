#pragma once

#include <QString>

// The per-user settings: key -> text. An absent key reads as the empty text; keys are
// found whatever the letter case they are asked with. The program keeps one store
// (current()); tests put a recording one in its place.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& key) const = 0;
    virtual void write(const QString& key, const QString& value) = 0;

    // The store the program works with; null until the program sets one.
    static SettingsStore& current();
    static void setCurrent(SettingsStore* store);
};
