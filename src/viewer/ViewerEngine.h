#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Blocker;
class Clock;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class Scheduler;
class Notice;
class ViewerModel;
class Workspace;

// What the viewer's page models share for the life of the process: one off-the-record web profile (cookies
// and caches in memory only), the blocker, the desktop, the clock, and the cache of the last four models.
// Main thread only.
class ViewerEngine final : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Blocker& blocker;
        Workspace& workspace;
        Clock& clock;
        Scheduler& scheduler;
        // Where reader mode says a page has no article; none: it says nothing.
        Notice* notice = nullptr;
        // Why the web engine cannot run in this process; none: the process itself is asked (startProblem()).
        std::function<std::optional<QString>()> problem = {};
    };

    explicit ViewerEngine(Services services, QObject* parent = nullptr);
    ~ViewerEngine() override;

    // Why no page can be shown in this process, said to the user in the viewer's failure panel; nothing when
    // the engine can run. Asked once, before the engine would start.
    std::optional<QString> problem();
    // As root the engine refuses to start without its sandbox and ends the whole process; it runs only when
    // the sandbox was switched off on purpose (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox among the engine's
    // flags or after --webEngineArgs on the command line). The sandbox is never switched off here.
    static std::optional<QString> startProblem(bool root, bool sandboxDisabled, const QByteArray& engineFlags,
                                               const QStringList& arguments);
    static const QString kRootProblem;

    // Hands a mail or telephone link of a page to the desktop's handler for its scheme.
    static void handOver(const QUrl& url);

    // The link's cached model or a new one; a fifth model pushes out and stops the least recently used.
    std::shared_ptr<ViewerModel> model(const QUuid& id);
    // Marks the link's cached model as the most recently used.
    void touch(const QUuid& id);
    // The cached links, least recently used first.
    QList<QUuid> cached() const;

    // Made on first use, so the web engine starts only when a page is shown.
    QWebEngineProfile* profile();
    const Services& services() const { return m_services; }

    // Whether pages are told the reader prefers dark colours (the reader page's dark stylesheet answers to
    // it). The web engine reads this once, when it starts, so it is said before the first page: later
    // changes apply from the next start. Other engine flags already given are kept.
    static void preferColorScheme(bool dark);
    static QByteArray engineFlags(const QByteArray& given, bool dark);

    static constexpr int kCacheSize = 4;

private:
    void onDownload(QWebEngineDownloadRequest* download);

    Services m_services;
    std::optional<std::optional<QString>> m_problem;
    QWebEngineProfile* m_profile = nullptr;
    std::vector<std::pair<QUuid, std::shared_ptr<ViewerModel>>> m_recent;
};
