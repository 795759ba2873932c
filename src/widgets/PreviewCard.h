#pragma once

#include "design/Metrics.h"
#include "design/controls/ControlKit.h"
#include "previews/CoverRequests.h"
#include "store/SavedLink.h"

#include <QPointer>
#include <QWidget>

class ExpandableTitle;
class FrameTicker;
class LinkStore;
class PreviewImages;
class Previews;
class QAbstractButton;
class QLabel;
class SiteIconImages;

// The inspector's card of one link: the preview cover, the title (expandable), the page's description when
// the preview engine has one (up to three lines, selectable), the site icon and host, and a button that
// opens the link in its browser. Showing the card, or showing it for another address, asks for the preview.
// The card keeps a margin around itself for its shadow.
class PreviewCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kRadius = DS::Radius::card;
    static constexpr QMargins kShadowRoom{10, 4, 10, 16};

    struct Services
    {
        LinkStore& store;
        ControlKit kit;
        Previews* previews = nullptr;
        PreviewImages* images = nullptr;
        SiteIconImages* icons = nullptr;
    };

    PreviewCard(const Services& services, const SavedLink& link, QWidget* parent = nullptr);

    const SavedLink& link() const { return m_link; }
    // The same card for another link (or the same link changed); the title folds again for another link.
    void setLink(const SavedLink& link);

    ExpandableTitle* title() const { return m_title; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    bool loading() const;
    void place();
    void fitHeight();
    QRectF cardRect() const;
    // The cover across the card's top, and the host row (site icon, host, open button) at its foot.
    QRectF coverRect() const;
    QRectF hostRowRect() const;
    double layoutHeight(double cardWidth) const;

    Services m_services;
    SavedLink m_link;
    ExpandableTitle* m_title;
    QLabel* m_description;
    QAbstractButton* m_open;
    CoverRequests m_covers;
    FrameTicker* m_ticker = nullptr;
};
