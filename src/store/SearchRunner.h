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
    // Positions to look at: a copy of a list, or a list kept unchanged and shared by the searches over it.
    struct Candidates
    {
        Candidates(const std::vector<qsizetype>& copied) : list(std::make_shared<const std::vector<qsizetype>>(copied))
        {}
        Candidates(std::shared_ptr<const std::vector<qsizetype>> shared) : list(std::move(shared)) {}
        const std::vector<qsizetype>& operator*() const { return *list; }
        const std::vector<qsizetype>* operator->() const { return list.get(); }

        std::shared_ptr<const std::vector<qsizetype>> list;
    };

    struct Search
    {
        QList<SavedLink> links;                      // the list as it stands (shared, not copied)
        std::shared_ptr<const LinkSearchText> table; // its folded texts; none while they are being made
        Candidates candidates;                       // positions to look at, in the order the answer keeps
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

    // Starts the threads searches run on, if they are not running, and readies each to answer a search of up to
    // `candidates` positions, so that the first search after a library opens waits for neither.
    static void warm(qsizetype candidates);

    // The candidates of `search` that pass; `cancelled` is asked now and then and stops the scan.
    static std::vector<qsizetype> filter(const Search& search, const std::function<bool()>& cancelled);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_running = false;
};
