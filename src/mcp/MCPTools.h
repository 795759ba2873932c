#pragma once

#include "mcp/MCPToolbox.h"

#include <QPointer>
#include <memory>
#include <optional>

class Defaults;
class LinkStore;
struct SavedLink;

// The seven tools agents use on the library: their catalogue and their execution. Every check of a tool
// comes before its store call, so a refused call leaves the library as it was. Holds the store weakly: once
// it has gone, calls are refused.
class MCPTools final : public MCPToolbox
{
public:
    explicit MCPTools(Defaults& defaults);
    ~MCPTools() override;

    void setStore(LinkStore* store);

    // Built on first use and kept, so the archive days in "archive_link"'s description stay those of that time.
    QJsonArray catalogue() override;
    bool hasLibrary() const override { return !m_store.isNull(); }
    Answer call(const QString& name, const QJsonObject& arguments) override;
    // "search_links" reads a copy of the list (shared, not copied) and the folded texts kept between searches.
    std::function<QString()> readingWork(const QString& name, const QJsonObject& arguments) override;
    void afterWrite(const std::function<void(const std::optional<QString>& failure)>& then) override;

    // A link as the tools show it.
    static QJsonObject describe(const SavedLink& link);
    // Pretty-printed JSON over several lines with every object's keys sorted.
    static QString encode(const QJsonValue& value);
    // "limit": a JSON number without a fractional part that fits in 64 bits (5.0 reads as 5); else nothing.
    static std::optional<qint64> wholeNumber(const QJsonValue& value);

private:
    QString listFolders() const;
    QString listPinned() const;
    QString saveLink(const QJsonObject& arguments);
    QString moveLink(const QJsonObject& arguments);
    QString archiveLink(const QJsonObject& arguments);
    QString setNote(const QJsonObject& arguments);
    const SavedLink& find(const QJsonObject& arguments) const;

    Defaults& m_defaults;
    QPointer<LinkStore> m_store;
    QJsonArray m_catalogue;
};
