#pragma once

#include "filing/LanguageModel.h"

#include <QObject>

// The model of this platform: there is no on-device language model, so filing uses the keyword rule and
// no summaries are written. Requests that arrive anyway fail.
class UnavailableModel final : public QObject, public LanguageModel
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isAvailable() const override { return false; }
    void respond(const ModelSession& session, const QString& prompt, const GenerationOptions& options,
                 TextHandler done) override;
    void respond(const ModelSession& session, const QString& prompt, const GenerationSchema& schema,
                 bool includeSchemaInPrompt, const GenerationOptions& options, ContentHandler done) override;
};
