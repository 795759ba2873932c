#pragma once

#include <QObject>
#include <QUuid>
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
    };

    explicit ViewerEngine(Services services, QObject* parent = nullptr);
    ~ViewerEngine() override;

    // The link's cached model or a new one; a fifth model pushes out and stops the least recently used.
    std::shared_ptr<ViewerModel> model(const QUuid& id);
    // Marks the link's cached model as the most recently used.
    void touch(const QUuid& id);
    // The cached links, least recently used first.
    QList<QUuid> cached() const;

    // Made on first use, so the web engine starts only when a page is shown.
    QWebEngineProfile* profile();
    const Services& services() const { return m_services; }

    // The bundled filter lists, or nothing when the resource is missing.
    static std::optional<QByteArray> bundledBlocklist();

    // Whether pages are told the reader prefers dark colours (the reader page's dark stylesheet answers to
    // it). The web engine reads this once, when it starts, so it is said before the first page: later
    // changes apply from the next start. Other engine flags already given are kept.
    static void preferColorScheme(bool dark);
    static QByteArray engineFlags(const QByteArray& given, bool dark);

    static constexpr int kCacheSize = 4;

private:
    void onDownload(QWebEngineDownloadRequest* download);

    Services m_services;
    QWebEngineProfile* m_profile = nullptr;
    std::vector<std::pair<QUuid, std::shared_ptr<ViewerModel>>> m_recent;
};
