#pragma once

#include <QByteArray>
#include <QString>

// Whole files for tests: a write that cannot be made fails the test, a file that cannot
// be read reads as empty.
QString WriteTestFile(const QString& path, const QByteArray& bytes);
QByteArray ReadTestFile(const QString& path);
