/*
 * Returns a value only when the stored QVariant holds exactly the asked type; a missing property
 * gives an invalid QVariant and so nothing.
 */
#include "filing/LanguageModel.h"

std::optional<QString> GeneratedContent::text(const QString& property) const
{
    const QVariant value = m_values.value(property);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> GeneratedContent::boolean(const QString& property) const
{
    const QVariant value = m_values.value(property);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}
