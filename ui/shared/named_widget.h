#pragma once

#include <QString>

// A control made with its design name as objectName, which tests and the active-window
// commands find it by.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
