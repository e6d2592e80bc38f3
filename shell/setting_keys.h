#pragma once

#include <QString>

// The keys of the per-user settings ("Parameters"). The store finds a key whatever its
// letter case; a key is written in the case given here.
namespace SettingKey {

inline const QString DataSource = QStringLiteral("DataSource");
inline const QString ConnectionString = QStringLiteral("ConnectionString");
inline const QString DefaultCPIDB = QStringLiteral("DefaultCPIDB");
inline const QString DefaultAccessLoc = QStringLiteral("DefaultAccessLoc");
inline const QString DefaultCompile = QStringLiteral("DefaultCompile");
inline const QString DefaultImpute = QStringLiteral("DefaultImpute");
inline const QString CountryName = QStringLiteral("CountryName");
inline const QString DefaultWeightDate = QStringLiteral("DefaultWeightDate");
inline const QString DefaultBaseDate = QStringLiteral("DefaultBaseDate");
inline const QString DefaultCurrDate = QStringLiteral("DefaultCurrDate");
inline const QString IncludeImputed = QStringLiteral("chkImputed");
inline const QString TwoStageIndex = QStringLiteral("chk2Stage");
inline const QString TwoStepImputation = QStringLiteral("chk2Step");
inline const QString ConstantWeights = QStringLiteral("chkConstantWT");
// The configuration's Apply has always written this key with a capital C.
inline const QString ConstantWeightsAsApplied = QStringLiteral("ChkConstantWT");
inline const QString Threshold = QStringLiteral("Threshold");
inline const QString DefaultExcelLoc = QStringLiteral("DefaultExcelLoc");
inline const QString DefaultPPIDB = QStringLiteral("DefaultPPIDB");
inline const QString DefaultProdClassification = QStringLiteral("DefaultProdClassification");
inline const QString ProductClassification = QStringLiteral("ProductClassification");
// Three digits protecting the sheet of the price input workbook.
inline const QString SheetPassword = QStringLiteral("SheetPassword");

}  // namespace SettingKey
