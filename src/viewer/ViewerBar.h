#pragma once

#include "motion/Tween.h"

#include <QWidget>

class Clock;
class DSSegmented;
class Favicon;
class FrameTicker;
class Motion;
class QAbstractButton;
class QLabel;
class SiteIconImages;

// The viewer's 64-point top bar: back button, site icon, title and host with the read badge, the web/reader
// switch, the shield and the open button, and the progress line along its lower edge. It shows what it is
// told and reports clicks; dragging its background moves the window.
class ViewerBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    struct Services
    {
        const Motion& motion;
        const Clock& clock;
        SiteIconImages* siteIcons = nullptr;
    };

    ViewerBar(const Services& services, const QString& url, const QString& title, const QString& backTitle,
              const QString& source, QWidget* parent = nullptr);

    // Room for the window's own sidebar button, which lies over the bar's start while the sidebar is
    // collapsed.
    void setSidebarCollapsed(bool collapsed);
    void setHost(const QString& host);
    void setTitle(const QString& title);
    // `flash` plays the read flash (skipped under reduced motion).
    void setRead(bool read, bool flash);
    void setReader(bool reader);
    void setBlocking(bool blocking);
    // `value` is the load progress while loading, else the read fraction.
    void setProgress(bool loading, double value);

    QAbstractButton* shieldButton() const { return m_shield; }
    bool readBadgeShown() const;
    bool blocking() const { return m_blocking; }
    bool loading() const { return m_loading; }
    // The progress line's value now, and whether the read flash holds it thick.
    double progress() const { return m_progress.value(); }
    double landed() const { return m_landUp.value() * m_landDown.value(); }

signals:
    void backClicked();
    void readerChosen(bool reader);
    void shieldClicked();
    void openClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void colourLabels();

    class BarButton;
    class BackButton;

    const Motion& m_motion;
    QWidget* m_sidebarRoom;
    QAbstractButton* m_back;
    Favicon* m_favicon;
    QLabel* m_title;
    QLabel* m_host;
    QWidget* m_badge;
    DSSegmented* m_switch;
    QAbstractButton* m_shield;
    QAbstractButton* m_open;
    bool m_blocking = false;
    bool m_loading = false;
    Tween m_progress;
    // The read flash: rises at once and falls after a moment, the two curves overlapping.
    Tween m_landUp;
    Tween m_landDown;
    FrameTicker* m_ticker;
};
