#pragma once

#include "store/SavedLink.h"
#include "viewing/SwipeTracker.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class Clock;
class Defaults;
class FailurePanel;
class LinkStore;
class Motion;
class QWheelEvent;
class SiteIconImages;
class SwipeIndicator;
class ViewerBar;
class ViewerEngine;
class ViewerModel;

// One saved link inside the library window: the bar, the page of the link's cached page model (or the
// failure panel), and the two-finger swipe that leaves. The page logic lives in the model; the viewer starts
// it when it comes on screen, shows its state and forwards the user's commands. Made for one link: viewing
// another link makes a new viewer.
class LinkViewer : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        LinkStore& store;
        ViewerEngine& engine;
        Defaults& defaults;
        const Motion& motion;
        const Clock& clock;
        SiteIconImages* siteIcons = nullptr;
    };

    LinkViewer(const Services& services, const SavedLink& link, const QString& backTitle, std::function<void()> onClose,
               QWidget* parent = nullptr);
    ~LinkViewer() override;

    // Only absolute http and https addresses start a page.
    static bool validAddress(const QString& url);

    ViewerModel& model() const { return *m_model; }
    // The failure shown: the viewer's own (an address that is not valid) or the model's; empty: none.
    QString failure() const;

    // One scroll event as the application's filter hands it on; true when it closed the viewer.
    bool swipeBack(const SwipeTracker::Scroll& scroll);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startPage();
    void follow();
    void placeWebView();
    // Gives the keys to the page when it shows, else to the viewer itself.
    void takeFocus();
    bool holdsFocus() const;
    void followLink();
    SwipeTracker::Scroll scrollOf(const QWheelEvent& event) const;

    Services m_services;
    SavedLink m_link;
    std::function<void()> m_onClose;
    std::shared_ptr<ViewerModel> m_model;
    QString m_ownFailure;
    ViewerBar* m_bar;
    QWidget* m_content;
    FailurePanel* m_failure;
    SwipeIndicator* m_indicator;
    SwipeTracker m_swipe;
    bool m_watching = false;
    const QEvent* m_lastWheel = nullptr;
    ulong m_lastWheelStamp = 0;
};
