/*
 * Wraps a web page so that a callback given at construction answers every navigation request; the
 * page holds no navigation rules of its own.
 */
#pragma once

#include <QWebEnginePage>
#include <functional>

// The viewer's web page: asks its model before every navigation.
class ViewerPage final : public QWebEnginePage
{
public:
    using Decide = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    ViewerPage(QWebEngineProfile* profile, Decide decide, QObject* parent = nullptr)
        : QWebEnginePage(profile, parent), m_decide(std::move(decide))
    {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // Returning false cancels the navigation.
        return m_decide(url, type, isMainFrame);
    }

private:
    Decide m_decide;
};
