#pragma once

#include "design/ScreenStyles.h"
#include "store/SavedLink.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class EmptyState;
class FolderChip;
class MenuContent;
class Motion;
class PinTile;
class PopoverFooter;
class PopoverHeader;
class PopoverList;
class PopoverSearch;
class ProblemStrip;
class Problems;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class ReviewCard;
class SiteIconImages;
class UpdateStrip;

// The content of the tray popover, 384 points wide and as tall as what it shows: the header, the problems the
// user must hear of (a write that failed, sync that cannot work) until they are resolved, the update strip, the search
// field, the pin strip, the folder chips, the list or its empty state, the review card and the footer, each shown only
// while it has something to show. Everything it shows comes from the content model and the store, and every action goes
// back through the content model. The window around it calls appeared() each time it comes on screen; the model's host
// closes that window when an action dismisses.
class PopoverView : public QWidget
{
    Q_OBJECT
public:
    PopoverView(MenuContent& content, const Motion& motion, SiteIconImages* icons, QWidget* parent = nullptr);
    ~PopoverView() override;

    // The popover came on screen: the search field takes the focus and sync checks once.
    void appeared();
    // Reads again what the view does not hear about by itself: a found update.
    void refresh();
    // The library notice's capsule, shown inside the popover while it is open. The view places it centred,
    // DS::Style::popover.noticeLift above its bottom edge, over everything else; the host keeps its own size.
    void setNoticeHost(QWidget* host);
    // The problems to show from now on, in place of the store's own (a write that failed) alone.
    void followProblems(const Problems& problems);

    // A row's menu, made afresh; the caller owns it.
    QMenu* makeRowMenu(const SavedLink& link, QWidget* parent);

    QSize sizeHint() const override;
    // The most the popover may take on its screen: the list gives up rows (it scrolls) to stay within it.
    void setHeightLimit(int height);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void libraryChanged();
    void listChanged();
    void rebuildPins();
    void rebuildChips();
    void updateEmptyState();
    void updateReview();
    void updateProblem();
    void refit(bool sectionsChanged = true);
    void placeNotice();
    void showRowMenu(const SavedLink& link, const QPoint& globalPos);

    MenuContent& m_content;
    const Motion& m_motion;
    QPointer<SiteIconImages> m_icons;
    QVBoxLayout* m_layout;
    PopoverHeader* m_header;
    ProblemStrip* m_problem;
    QPointer<const Problems> m_problems;
    UpdateStrip* m_update;
    PopoverSearch* m_search;
    QWidget* m_pinStrip;
    QList<PinTile*> m_tiles;
    QScrollArea* m_chipArea;
    QWidget* m_chipStrip;
    QList<FolderChip*> m_chips;
    PopoverList* m_list;
    EmptyState* m_empty;
    ReviewCard* m_review;
    PopoverFooter* m_footer;
    QPointer<QWidget> m_noticeHost;
};
