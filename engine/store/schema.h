#pragma once

#include <QString>
#include <QStringList>

// The tables of the VAD database, the same on both kinds.
namespace Schema {

const QStringList& tableNames();
// The name as the schema spells it; empty when it is no table of the schema.
QString canonicalTable(const QString& name);

}  // namespace Schema
