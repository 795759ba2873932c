#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct SchemaProperty;

// The shape a guided answer of the language model must take, built at run time: an object of named
// properties, a choice among fixed texts, free text, or a Boolean.
struct DynamicSchema
{
    enum class Type
    {
        Object,
        Choice,
        Text,
        Boolean
    };

    Type type = Type::Text;
    QString name;                           // objects and choices
    QString description;                    // objects and choices; may be empty
    std::vector<SchemaProperty> properties; // objects, in order
    QStringList choices;                    // choices, in order

    static DynamicSchema object(const QString& name, const QString& description,
                                std::vector<SchemaProperty> properties);
    static DynamicSchema choice(const QString& name, const QString& description, const QStringList& anyOf);
    static DynamicSchema text();
    static DynamicSchema boolean();
};

struct SchemaProperty
{
    QString name;
    QString description;
    DynamicSchema schema;
    bool isOptional = false;
};

// A schema checked to be usable: only these are sent to a model.
class GenerationSchema
{
public:
    // Nothing when the schema cannot be used: an object or choice without a name, an object without
    // properties or with a property name that is empty or repeated, a choice without choices.
    static std::optional<GenerationSchema> build(const DynamicSchema& root);

    const DynamicSchema& root() const { return m_root; }

private:
    explicit GenerationSchema(DynamicSchema root) : m_root(std::move(root)) {}
    DynamicSchema m_root;
};
