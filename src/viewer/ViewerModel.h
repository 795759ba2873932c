#pragma once

#include "base/Scheduler.h"
#include "viewing/ReaderPage.h"
#include "viewing/RuleListStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEngineView>
#include <functional>

class ProgressReceiver;
class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEnginePage;

class RuleInterceptor;
class ViewerEngine;
class ViewerPage;

// One saved link's page in the viewer: owns its web view, decides where its navigations go, blocks ads and
// trackers while `blocking` is on, reports load and reading progress, and calls `onRead` once the page has
// been read to the end. Main thread only; made by ViewerEngine::model().
class ViewerModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double loadProgress READ loadProgress NOTIFY loadProgressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(double readFraction READ readFraction NOTIFY readFractionChanged)
    Q_PROPERTY(bool reader READ reader NOTIFY readerChanged)
    Q_PROPERTY(bool blocking READ blocking NOTIFY blockingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(QString currentURL READ currentURL NOTIFY currentURLChanged)

public:
    explicit ViewerModel(ViewerEngine& engine);
    ~ViewerModel() override;

    // Null until start() has built it.
    QWebEngineView* webView() const { return m_view; }
    QWebEnginePage* page() const;

    double loadProgress() const { return m_loadProgress; }
    bool loading() const { return m_loading; }
    double readFraction() const { return m_readFraction; }
    bool reader() const { return m_reader; }
    // True only while a rule list is really applied: without one the shield never claims blocking.
    bool blocking() const { return m_wantBlocking && m_rules != nullptr; }
    // Empty: no failure.
    QString failure() const { return m_failure; }
    QString currentURL() const { return m_currentURL; }

    // Builds the web view once the rule list is known and loads `url`; runs once per model.
    void start(const QUrl& url);
    // Stops loading and reporting; a stopped model builds no web view.
    void stop();
    // Clears the failure and loads the page again.
    void retry();
    // Switches the rule list off or on and reloads.
    void toggleBlocking();
    // Reader mode: on extracts the page's article and shows it as the reader page (or shows a notice when
    // there is none); off loads the article's page again.
    void setReader(bool on);

    using Article = ReaderPage::Article;
    // The article extraction script, or empty when the resource is missing.
    static const QString& readability();
    // A CSS rule embedding the display font, or empty when the font is missing.
    static const QString& funnelFace();
    static QString readerPage(const Article& article, const QString& host);

    // Called once when the page counts as read.
    std::function<void()> onRead;

    static constexpr std::chrono::seconds kTimeout{60};
    static constexpr std::chrono::seconds kCrashReloadInterval{10};

signals:
    void webViewChanged();
    void loadProgressChanged();
    void loadingChanged();
    void readFractionChanged();
    void readerChanged();
    void blockingChanged();
    void failureChanged();
    void currentURLChanged();

private:
    void build(RuleListHandle rules);
    void load(const QUrl& url);
    bool decide(const QUrl& url, int type, bool isMainFrame);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onRendererGone();
    void onNewWindow(QWebEngineNewWindowRequest& request);
    void receiveProgress(const QVariant& body);
    void applyRules(RuleListHandle rules);
    void cancelTimeout();

    void setLoadProgress(double value);
    void setLoading(bool value);
    void setReadFraction(double value);
    void setReaderFlag(bool value);
    void receiveArticle(const QVariant& value);
    void showReaderPage(const QString& html);
    void setFailure(const QString& value);
    void setCurrentURL(const QString& value);

    ViewerEngine& m_engine;
    QPointer<QWebEngineView> m_view;
    ViewerPage* m_page = nullptr;
    RuleInterceptor* m_interceptor = nullptr;
    QWebChannel* m_channel = nullptr;
    ProgressReceiver* m_receiver = nullptr;

    double m_loadProgress = 0;
    bool m_loading = true;
    double m_readFraction = 0;
    bool m_reader = false;
    bool m_wantBlocking = true;
    RuleListHandle m_rules;
    QString m_failure;
    QString m_currentURL;

    QUrl m_url;
    QUrl m_pageURL;
    bool m_loadingReader = false;
    // Counts extractions, so a result that arrives after reader mode was switched off (or off and on again)
    // is dropped.
    int m_extraction = 0;
    QUrl m_extractedFrom;
    // An article too large for one HTML load, put into the reader page once its frame has loaded.
    QString m_pendingContent;
    bool m_finished = false;
    bool m_stopped = false;
    QDateTime m_started;
    QDateTime m_lastCrashReload;
    std::optional<Scheduler::Id> m_timeout;
};
