/*
 * Makes every request to this model fail with the same fixed message. The failure is delivered
 * through a queued call on this object, so the handler always runs later from the event loop,
 * never inside respond.
 */
#include "filing/UnavailableModel.h"

namespace {
const QString kUnavailable = QStringLiteral("The on-device language model is not available.");
}

void UnavailableModel::respond(const ModelSession&, const QString&, const GenerationOptions&, TextHandler done)
{
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] { done(ModelReply<QString>::failure(kUnavailable)); }, Qt::QueuedConnection);
}

void UnavailableModel::respond(const ModelSession&, const QString&, const GenerationSchema&, bool,
                               const GenerationOptions&, ContentHandler done)
{
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] { done(ModelReply<GeneratedContent>::failure(kUnavailable)); },
        Qt::QueuedConnection);
}
