/*
 * Builds four gallery pages that show the link inspector, the bulk summary and the bulk bar over a
 * seeded library. Each page owns a StoreHarness. It writes fourteen links into the harness and
 * opens the store before building any widget, so the widgets work from the store's copies. The
 * constructor's flags choose one of three layouts: inspector columns side by side, two bulk
 * summaries, or a stack of bulk bars over painted pane bottoms. Navigation, motion, the clipboard
 * and the notice recorder are members that every widget on the page shares.
 */
#include "Gallery.h"
#include "base/Defaults.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "details/view/BulkSummary.h"
#include "details/view/LinkDetailsPane.h"
#include "linkactions/Pasteboard.h"
#include "links/BulkActions.h"
#include "links/view/BulkBar.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A pasteboard that drops whatever text it is given, so copy actions on these pages never reach
// the system clipboard.
class NoClipboard final : public Pasteboard
{
public:
    void setPlainText(const QString&) override {}
};

// One inspector column: the link it shows, and what its pane's availability check answers for the
// summary model.
struct Column
{
    SavedLink link;
    bool modelAvailable = false;
};

// Saves the link three days before `now` (now minus 86,400 × 3 = 259,200 seconds) and sets
// updatedAt to savedAt, so the link reads as never edited.
SavedLink make(const QString& title, const QString& url, const QString& folder, const QDateTime& now)
{
    SavedLink link = SavedLink::make(url, title, folder, now.addSecs(-86'400 * 3));
    link.updatedAt = link.savedAt;
    return link;
}

// The bottom of a links pane, where the bulk bar stands; the window's edge (drawn as a line) cuts its shadow.
class PaneBottom : public QWidget
{
public:
    // The fixed 720×120 size leaves room for three row lines and the bottom edge.
    explicit PaneBottom(QWidget* parent) : QWidget(parent) { setFixedSize(720, 120); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const Look look(this);
        p.fillRect(rect(), look(DS::window));
        p.setPen(look(DS::rowLine));
        // With a height of 120, row lines fall at y = 36, 72 and 108; the loop stops before 120.
        for (int y = 36; y < height(); y += 36)
            p.drawLine(0, y, width(), y);
        p.setPen(look(DS::border));
        // The edge is drawn at height − 1 (119), the last row of pixels inside the widget.
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

// Inspectors side by side at 600 points high, each in its summary state, or the summary of nine links.
class DetailsPage : public QWidget
{
public:
    // barsOnly is checked before bulk, so it wins when both are set; with neither set, the
    // inspector columns are built.
    DetailsPage(bool previews, bool bulk, bool barsOnly = false)
    {
        // Defaults are written before the store opens and before any widget reads them.
        m_h.defaults.setValue(QStringLiteral("linkPreviews"), previews);
        m_h.defaults.setValue(QStringLiteral("aiSorting"), true);
        const QDateTime now = m_h.clock.now();
        QList<SavedLink> links;
        SavedLink active =
            make(QStringLiteral("How the borrow checker works"),
                 QStringLiteral("https://www.rustc-dev-guide.rust-lang.org/borrow.html"), QStringLiteral("Dev"), now);
        active.source = QStringLiteral("Firefox");
        active.note = QStringLiteral("Read the part on two-phase borrows again.");
        SavedLink summarised = make(QStringLiteral("Brewing better coffee at home"),
                                    QStringLiteral("https://coffee.example/guide"), QStringLiteral("Kitchen"), now);
        summarised.summary = QStringLiteral("A short guide to grind size, water temperature and ratios for a better "
                                            "cup every morning.");
        summarised.openedAt = now.addSecs(-3600);
        SavedLink waiting = make(QStringLiteral("A new page waiting to be filed"),
                                 QStringLiteral("https://news.example/a"), SavedLink::kInbox, now);
        SavedLink pinned = make(QStringLiteral("Design tokens in practice"), QStringLiteral("http://tokens.example/"),
                                QStringLiteral("Design"), now);
        pinned.pin = 0;
        pinned.openedAt = now.addSecs(-7200);
        SavedLink archived = make(QStringLiteral("An old article"), QStringLiteral("HTTPS://old.example/post"),
                                  QStringLiteral("Reading"), now);
        archived.archivedAt = now.addSecs(-86'400);
        // The order fixes the indexes used below: 0 active, 1 summarised, 2 waiting, 3 pinned, 4
        // archived, and the nine picked links at 5 to 13.
        links << active << summarised << waiting << pinned << archived;
        for (int i = 0; i < 9; ++i)
            links << make(QStringLiteral("Picked link %1").arg(i + 1), QStringLiteral("https://p%1.example/").arg(i),
                          i < 5 ? QStringLiteral("Dev") : QStringLiteral("News"), now);
        m_h.writeLinks(links);
        m_h.open();

        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (barsOnly) {
            // A widget holds one layout, so the horizontal layout is deleted before the vertical
            // stack is installed on this page.
            delete layout;
            auto* stack = new QVBoxLayout(this);
            stack->setContentsMargins(24, 24, 24, 24);
            stack->setSpacing(24);
            // Standing still, as a reader who wants no motion sees them at once.
            m_h.defaults.setValue(QStringLiteral("animations"), false);
            // The bars take the actions by reference, so the page keeps them in a member.
            m_actions = std::make_unique<BulkActions>(*m_h.store, m_clipboard, m_notice);
            const auto paneWith = [this, stack](const QList<SavedLink>& picked, bool archive) {
                auto* pane = new PaneBottom(this);
                auto* bar = new BulkBar(*m_h.store, *m_actions, {}, ControlKit{m_motion, m_h.clock}, pane);
                bar->setLinks(picked, archive);
                stack->addWidget(pane);
            };
            // Three links taken from the store's list at index 5, shown in a bar without the
            // archive option.
            paneWith(m_h.store->links().mid(5, 3), false);
            // The archived link, shown in a bar with the archive flag set.
            paneWith({links[4]}, true);
            stack->addStretch(1);
            // Returning here keeps the summaries and inspectors off this page.
            return;
        }
        if (bulk) {
            // One summary of the store's list from index 5 onward, and one of its first three
            // links.
            layout->addWidget(new BulkSummary(m_h.store->links().mid(5), nullptr, this));
            auto* few = new BulkSummary(m_h.store->links().mid(0, 3), nullptr, this);
            layout->addWidget(few);
            return;
        }
        // With previews on, the columns show the active, waiting and pinned links; otherwise the
        // summarised, pinned and archived ones. In each case only the second and third columns
        // report a model as available.
        const QList<Column> columns = previews ? QList<Column>{{links[0], false}, {links[2], true}, {links[3], true}}
                                               : QList<Column>{{links[1], false}, {links[3], true}, {links[4], false}};
        for (const Column& column : columns) {
            // Copied into a local bool so that the check lambda captures a plain value.
            const bool available = column.modelAvailable;
            layout->addWidget(new LinkDetailsPane(
                LinkDetailsPane::Services{*m_h.store,
                                          m_nav,
                                          m_h.defaults,
                                          ControlKit{m_motion, m_h.clock},
                                          m_h.scheduler,
                                          m_clipboard,
                                          m_notice,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          {},
                                          [available] { return available; },
                                          QStringLiteral("Summaries need a model server running on this computer, "
                                                         "such as Ollama, llama-server or LM Studio."),
                                          {},
                                          {},
                                          {}},
                *m_h.store->find(column.link.id), this));
        }
    }
    // Wide enough for three detail panes side by side, at 600 high.
    QSize sizeHint() const override { return {3 * DS::Style::detailsPane.width, 600}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Look(this)(DS::window));
    }

private:
    StoreHarness m_h;
    LibraryNav m_nav;
    // Built from m_h.defaults, so it must stay declared after m_h.
    Motion m_motion{m_h.defaults};
    NoClipboard m_clipboard;
    RecordingNotice m_notice;
    // Created only in the barsOnly layout.
    std::unique_ptr<BulkActions> m_actions;
};

} // namespace

// Each entry pairs a page name with a factory that builds a fresh page when the gallery asks for
// it.
void addDetailsPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("details-inspector-previews"), [] { return new DetailsPage(true, false); }});
    pages.append({QStringLiteral("details-inspector-plain"), [] { return new DetailsPage(false, false); }});
    pages.append({QStringLiteral("details-bulk-summary"), [] { return new DetailsPage(false, true); }});
    pages.append({QStringLiteral("details-bulk-bar"), [] { return new DetailsPage(false, false, true); }});
}
