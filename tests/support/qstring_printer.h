#pragma once

#include <QString>
#include <ostream>

// Texts in a test's failure message as text, not as bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
