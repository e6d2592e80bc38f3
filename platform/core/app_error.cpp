/*
 * Builds the errors the program throws; std::runtime_error gets its own std::string copy of the
 * description, so what() carries the text without number or source.
 */
#include "platform/core/app_error.h"

AppError::AppError(int number, QString description, QString source)
    : std::runtime_error(description.toStdString()), number_(number), description_(std::move(description)),
      source_(std::move(source)) {}

AppError AppError::withSource(const QString& source) const { return AppError(number_, description_, source); }

AppError invalidArgumentError() {
    return AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
}
