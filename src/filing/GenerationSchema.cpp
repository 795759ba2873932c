/*
 * Builds answer shapes at run time and admits one as a GenerationSchema only after usable() has
 * walked the whole tree; a rejected root yields nothing, never a partial schema.
 */
#include "filing/GenerationSchema.h"

#include <QSet>

DynamicSchema DynamicSchema::object(const QString& name, const QString& description,
                                    std::vector<SchemaProperty> properties)
{
    DynamicSchema schema;
    schema.type = Type::Object;
    schema.name = name;
    schema.description = description;
    schema.properties = std::move(properties);
    return schema;
}

DynamicSchema DynamicSchema::choice(const QString& name, const QString& description, const QStringList& anyOf)
{
    DynamicSchema schema;
    schema.type = Type::Choice;
    schema.name = name;
    schema.description = description;
    schema.choices = anyOf;
    return schema;
}

DynamicSchema DynamicSchema::text()
{
    // A default DynamicSchema is already Type::Text with no name, description, properties or
    // choices.
    return {};
}

DynamicSchema DynamicSchema::boolean()
{
    DynamicSchema schema;
    schema.type = Type::Boolean;
    return schema;
}

namespace {

// Depth-first: each property's own schema must pass too, so one empty choice list deep inside
// rejects the root; descriptions and isOptional are never checked.
bool usable(const DynamicSchema& schema)
{
    switch (schema.type) {
    case DynamicSchema::Type::Text:
    case DynamicSchema::Type::Boolean:
        return true;
    case DynamicSchema::Type::Choice:
        return !schema.name.isEmpty() && !schema.choices.isEmpty();
    case DynamicSchema::Type::Object: {
        if (schema.name.isEmpty() || schema.properties.empty())
            return false;
        QSet<QString> names;
        for (const SchemaProperty& property : schema.properties) {
            if (property.name.isEmpty() || names.contains(property.name) || !usable(property.schema))
                return false;
            names.insert(property.name);
        }
        return true;
    }
    }
    // Reached only for a Type value outside the four cases above.
    return false;
}

} // namespace

std::optional<GenerationSchema> GenerationSchema::build(const DynamicSchema& root)
{
    if (!usable(root))
        return std::nullopt;
    return GenerationSchema(root);
}
