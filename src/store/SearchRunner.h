#pragma once

#include "store/LinkSearchText.h"
#include "store/SavedLink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Filters links on a thread of the pool, so that typing never waits for a scan of a large library: a new
// search cancels the one still running, and only the newest search answers. Made and used on one thread,
// where the answers come.
class SearchRunner : public QObject
{
    Q_OBJECT
public:
    struct Search
    {
        QList<SavedLink> links;                      // the list as it stands (shared, not copied)
        std::shared_ptr<const LinkSearchText> table; // its folded texts; none while they are being made
        std::vector<qsizetype> candidates;           // positions to look at, in the order the answer keeps
        QByteArray query;                            // folded
        LinkSearchText::Fields fields = LinkSearchText::Fields::Library;
        std::optional<QString> folder; // only links in this folder pass
    };

    explicit SearchRunner(QObject* parent = nullptr);
    ~SearchRunner() override;

    // Starts `search`; `done` gets the candidates that pass, unless another search starts or cancel() comes
    // first.
    void run(Search search, std::function<void(std::vector<qsizetype>)> done);
    void cancel();
    bool running() const { return m_running; }

    // The candidates of `search` that pass; `cancelled` is asked now and then and stops the scan.
    static std::vector<qsizetype> filter(const Search& search, const std::function<bool()>& cancelled);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_running = false;
};
