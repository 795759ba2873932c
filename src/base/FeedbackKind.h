#pragma once

#include <QString>
#include <optional>

// What a feedback message is: its raw value travels in the message as "kind".
enum class FeedbackKind
{
    bug,
    idea,
    review,
};

inline QString rawValue(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::bug:
        return QStringLiteral("bug");
    case FeedbackKind::idea:
        return QStringLiteral("idea");
    case FeedbackKind::review:
        return QStringLiteral("review");
    }
    return {};
}

// Exactly "bug", "idea" or "review"; any other text, other letter cases included, is no kind.
inline std::optional<FeedbackKind> feedbackKind(const QString& raw)
{
    for (FeedbackKind kind : {FeedbackKind::bug, FeedbackKind::idea, FeedbackKind::review}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}
