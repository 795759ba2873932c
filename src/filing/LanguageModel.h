#pragma once

#include "filing/GenerationSchema.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// Which configuration of the on-device model a session runs on: the default one, or the general-purpose
// one with permissive guardrails for content transformations (used when the default refuses a page).
enum class ModelSetup
{
    Default,
    GeneralPermissive
};

// One conversation with the model. Every request of the filing road makes a fresh session, so a session
// is only a description: which model, and the instructions it is given.
struct ModelSession
{
    ModelSetup setup = ModelSetup::Default;
    QString instructions;
};

struct GenerationOptions
{
    enum class Sampling
    {
        Default,
        Greedy
    };
    Sampling sampling = Sampling::Greedy;
    std::optional<double> temperature;
    std::optional<int> maximumResponseTokens;
};

// The answer of a guided request: property name to value (texts as QString, Booleans as bool).
class GeneratedContent
{
public:
    GeneratedContent() = default;
    explicit GeneratedContent(QVariantMap values) : m_values(std::move(values)) {}

    // Nothing when the property is missing or of another type.
    std::optional<QString> text(const QString& property) const;
    std::optional<bool> boolean(const QString& property) const;

    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};

// Either a value or the model's error. Every error is treated alike by the callers.
template <typename T> struct ModelReply
{
    std::optional<T> value;
    QString error;

    bool ok() const { return value.has_value(); }
    static ModelReply answer(T v) { return {std::move(v), {}}; }
    static ModelReply failure(QString message) { return {std::nullopt, std::move(message)}; }
};

// The system's on-device language model. Requests run off the main thread; every handler is called
// exactly once, later, on the thread that made the request (never from inside the call itself).
class LanguageModel
{
public:
    using TextHandler = std::function<void(ModelReply<QString>)>;
    using ContentHandler = std::function<void(ModelReply<GeneratedContent>)>;

    virtual ~LanguageModel() = default;

    // Why a model cannot answer, as the settings word it.
    enum class Unavailable
    {
        NotEligible, // this machine cannot run it
        NotEnabled,  // the user has it switched off
        NotReady,    // it is still being prepared
        Other,
    };

    // True when the default model can answer now; callers skip every request otherwise.
    virtual bool isAvailable() const = 0;
    // The model's name as the user knows it ("llama3.2"); empty when it has none to show.
    virtual QString name() const { return {}; }
    // Why isAvailable() is false; meaningless while it is true.
    virtual Unavailable unavailableReason() const { return Unavailable::Other; }

    // Plain-text generation.
    virtual void respond(const ModelSession& session, const QString& prompt, const GenerationOptions& options,
                         TextHandler done) = 0;
    // Guided generation: the answer has the shape of `schema`.
    virtual void respond(const ModelSession& session, const QString& prompt, const GenerationSchema& schema,
                         bool includeSchemaInPrompt, const GenerationOptions& options, ContentHandler done) = 0;
};
