#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// The agent tools as the dispatcher sees them: a fixed catalogue, and running one tool on the library.
class MCPToolbox
{
public:
    virtual ~MCPToolbox() = default;

    // The tool descriptors for "tools/list", in their order.
    virtual QJsonArray catalogue() = 0;
    // False while no library is attached or after it has gone; tool calls are then refused.
    virtual bool hasLibrary() const = 0;
    // What a tool answered, and whether it changed the library (its change must then be on disk before the
    // answer goes out, see afterWrite()).
    struct Answer
    {
        QString text;
        bool changed = false;
    };
    // Runs the named tool; throws AppError when the tool cannot do its work.
    virtual Answer call(const QString& name, const QJsonObject& arguments) = 0;
    // The work of a tool that only reads the library, to be run on any thread: it reads the library as it
    // stands at this call, and returns the answer text or throws AppError like call(). Nothing for a tool
    // that must run on this thread through call().
    virtual std::function<QString()> readingWork(const QString& name, const QJsonObject& arguments)
    {
        (void)name;
        (void)arguments;
        return {};
    }
    // Calls `then` once every change made so far is on disk (nothing), or with why it could not be written;
    // at once when they are written already.
    virtual void afterWrite(const std::function<void(const std::optional<QString>& failure)>& then) { then({}); }
};
