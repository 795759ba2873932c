/*
 * Builds the gallery pages for the links screens and registers each under a name with a factory
 * that makes a fresh widget. Some pages paint rows and cards straight onto a Gallery::Sheet
 * through the static painters. Others build live widgets (LinksView, LinksPane, AddLinkSheet,
 * PreviewCard) over a StoreHarness filled from library(). Every page takes its links from the same
 * seven-entry library, with ages counted back from kNow, so relative dates and read state come out
 * the same on every run. Each page class keeps its harness and services as members, and the child
 * widgets it builds refer to those members.
 */
#include "Gallery.h"
#include "GallerySheet.h"
#include "base/Defaults.h"
#include "linkactions/Pasteboard.h"
#include "links/LinkSelection.h"
#include "links/view/AddLinkSheet.h"
#include "links/view/LibraryRow.h"
#include "links/view/LinkCard.h"
#include "links/view/LinksPane.h"
#include "links/view/LinksView.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "navigation/LibraryWindowState.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"
#include "widgets/PreviewCard.h"
#include "widgets/PreviewCover.h"

#include <QLinearGradient>
#include <QVBoxLayout>

namespace {

// Each saved time in library() is kNow minus an age, and the painters are given now = kNow, so the
// relative dates they show do not depend on the wall clock.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC); // the harness's now

// Text passed to this pasteboard is discarded, so pages that copy a link change nothing outside
// the gallery.
class NoPasteboard final : public Pasteboard
{
public:
    void setPlainText(const QString&) override {}
};

// Makes a link saved `age` seconds before kNow, with updatedAt equal to savedAt. Example: age 300
// gives savedAt = kNow − 300 s and openedAt = kNow − 270 s.
SavedLink saved(const QString& title, const QString& url, const QString& folder, qint64 age,
                std::optional<QString> source = QStringLiteral("Firefox"))
{
    SavedLink link = SavedLink::make(url, title, folder, kNow.addSecs(-age));
    link.updatedAt = link.savedAt;
    link.source = source;
    // Every link starts out opened, thirty seconds after it was saved; library() clears openedAt
    // only on the links that must look unread.
    link.openedAt = link.savedAt.addSecs(30);
    return link;
}

QList<SavedLink> library()
{
    // Pages pick links by index (0 unread in Dev, 1 with a different source, 2 in Inbox, 3 a plain
    // read link, 4 with no source, 5 unread, 6 the oldest), so reordering this list changes what
    // the captioned examples show.
    QList<SavedLink> links{
        saved("Rust compiler internals: the borrow checker", "https://rustc-dev-guide.rust-lang.org/borrow.html", "Dev",
              5 * 60),
        saved("Type scale generator", "https://typescale.com/", "Design", 3 * 3600, QStringLiteral("Chrome")),
        saved("A page waiting to be filed", "https://www.example.org/new", "Inbox", 20),
        saved("How to brew better coffee at home", "https://www.seriouseats.com/coffee", "Reading", 26 * 3600),
        saved("Vinyl pressing plants, explained", "https://news.example.com/vinyl", "News", 4 * 86400, std::nullopt),
        saved("Chess openings for beginners", "https://lichess.org/study", "zebra notes", 9 * 86400),
        saved("Marathon training plan", "https://runners.example/plan", "Reading", 40 * 86400),
    };
    // Links 0 and 5 become unread; the "unread" row and the "placeholder, unread" and "ticked"
    // cards depend on this.
    links[0].openedAt.reset();
    links[5].openedAt.reset();
    return links;
}

// A photograph-like stand-in for a page's preview image, wider than the cover so that it is cropped.
QImage previewImage()
{
    // The gradient runs from top to bottom over the image's full 260-pixel height.
    QImage image(600, 260, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(0x2B, 0x5F, 0x8F));
    sky.setColorAt(1, QColor(0xF2, 0xB0, 0x6A));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(0x1E, 0x2A, 0x22));
    p.setPen(Qt::NoPen);
    // The hill ellipses reach past the image's left, right and bottom edges, and the painter clips
    // them to the image bounds.
    p.drawEllipse(QRectF(-80, 170, 420, 200));
    p.drawEllipse(QRectF(260, 190, 460, 180));
    p.setBrush(QColor(0xFF, 0xE3, 0x9A));
    p.drawEllipse(QRectF(420, 60, 50, 50));
    return image;
}

// What the links list and the links pane are made over in these pages: a store and the services around it.
struct LinksWorld
{
    // The harness is declared first because members are built in declaration order and motion is
    // built from h.defaults.
    StoreHarness h;
    Motion motion{h.defaults};
    LibraryNav nav;
    NoPasteboard pasteboard;
    RecordingNotice notice;

    // The returned struct refers to this LinksWorld's members, so it can be used only while the
    // world lives; previews, images and icons are passed as null.
    LinksView::Services services()
    {
        return {.store = *h.store,
                .nav = nav,
                .defaults = h.defaults,
                .motion = motion,
                .clock = h.clock,
                .pasteboard = pasteboard,
                .notice = notice,
                .previews = nullptr,
                .images = nullptr,
                .icons = nullptr,
                .appIcon = {}};
    }
};

// The links list or grid over its own small library, kept alive by the page.
class ListPage : public QWidget
{
public:
    // selected and ticked are indexes into the store's links after open(); each must lie between 0
    // and the number of links minus one, because QList::at does no range handling.
    struct Setup
    {
        QSize size{800, 330};
        bool grid = false;
        bool compact = false;
        bool siteIcons = true;
        LibrarySection section = LibrarySection::fixed(LibrarySection::Kind::All);
        int selected = 0;
        QList<int> ticked;
    };

    // Layout settings go into the defaults first, then the library is written and the store
    // opened, and only then are the selection and view built from the store's own list.
    explicit ListPage(const Setup& setup) : m_size(setup.size)
    {
        m_w.h.defaults.setValue(QStringLiteral("linksAsGrid"), setup.grid);
        m_w.h.defaults.setValue(QStringLiteral("compactRows"), setup.compact);
        m_w.h.defaults.setValue(QStringLiteral("showSiteIcons"), setup.siteIcons);
        m_w.h.writeLinks(library());
        m_w.h.open();
        const QList<SavedLink>& links = m_w.h.store->links();
        m_selection.setSelected(links.at(setup.selected).id);
        QSet<QUuid> picks;
        // Repeated indexes collapse into one entry, since the picks are gathered in a set.
        for (int i : setup.ticked)
            picks.insert(links.at(i).id);
        m_selection.setPicked(picks);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new LinksView(m_w.services(), m_selection, this);
        m_view->resize(setup.size);
        // The section is given the store's links, the same list the selection indexes were taken
        // from.
        m_view->setSection(setup.section, links);
        layout->addWidget(m_view);
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
    // Holds the store and services that m_view refers to.
    LinksWorld m_w;
    LinkSelection m_selection;
    LinksView* m_view = nullptr;
};

// The whole links pane (header, banner, column header, list or empty state) in one section.
class PanePage : public QWidget
{
public:
    // Pages fill this positionally: size, section, query, napping, archived, grid, emptyLibrary.
    struct Setup
    {
        QSize size{1000, 420};
        LibrarySection section = LibrarySection::fixed(LibrarySection::Kind::All);
        QString query;
        bool napping = false; // two unread links saved 100 days ago
        bool archived = true; // the library has an archived link
        bool grid = false;
        bool emptyLibrary = false;
    };

    explicit PanePage(const Setup& setup) : m_size(setup.size)
    {
        m_w.h.defaults.setValue(QStringLiteral("linksAsGrid"), setup.grid);
        // The page is drawn at once: columns that leave at this width must not be caught mid-way.
        m_w.h.defaults.setValue(QStringLiteral("animations"), false);
        QList<SavedLink> links = library();
        // Links 4 and 6 are moved to 100 days before kNow and marked unread.
        if (setup.napping) {
            for (int i : {4, 6}) {
                links[i].savedAt = kNow.addDays(-100);
                links[i].openedAt.reset();
            }
        }
        // Link 3 becomes archived two days before kNow.
        if (setup.archived)
            links[3].archivedAt = kNow.addDays(-2);
        // With emptyLibrary set no links are written, so the napping and archived edits above have
        // no effect.
        m_w.h.writeLinks(setup.emptyLibrary ? QList<SavedLink>() : links);
        m_w.h.open();
        m_w.nav.setSection(setup.section);
        // The window state is created only after the store is open and the nav holds its section,
        // and it takes references to the store, nav, defaults and clock in m_w.
        m_state = std::make_unique<LibraryWindowState>(*m_w.h.store, m_w.nav, m_w.h.defaults, m_w.h.clock);
        // An empty query filters nothing; the no-match page passes a word that is in none of the
        // library's titles.
        m_state->setQuery(setup.query);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout reparents the pane to this page, which then owns it.
        layout->addWidget(new LinksPane(m_w.services(), *m_state));
    }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Fills the page with the window colour so the pane is drawn over the app's background
        // rather than the gallery's.
        p.fillRect(rect(), Look(this)(DS::window));
    }

private:
    QSize m_size;
    LinksWorld m_w;
    std::unique_ptr<LibraryWindowState> m_state;
};

// The add-link sheet as it opens with an address from the clipboard, or after the store refused it.
class SheetPage : public QWidget
{
public:
    // With refused set, the sheet is built already showing the message from a failed save.
    explicit SheetPage(bool refused)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The adder answers at once, always with the same message and never with an empty
        // optional, so every save on this page is refused.
        AddLinkSheet::Adder adder = [](const QString&, std::function<void(std::optional<QString>)> done) {
            done(QStringLiteral("You've already saved this link."));
        };
        // The sheet starts with this address filled in and shows the given shortcut text.
        auto* sheet = new AddLinkSheet(adder, QStringLiteral("https://typescale.com/"), QStringLiteral("Ctrl+D"),
                                       {m_motion, m_h.clock}, this);
        // Qt::Widget turns the sheet into an ordinary child widget, so it is drawn inside the page
        // instead of opening as its own window.
        sheet->setWindowFlags(Qt::Widget);
        layout->addWidget(sheet);
        // save() runs the adder, which calls done before returning, so the refusal is in place
        // before the page is shown.
        if (refused)
            sheet->save();
    }

private:
    // Declared before m_motion, which is built from m_h.defaults.
    StoreHarness m_h;
    Motion m_motion{m_h.defaults};
};

// Every look of one row, drawn by the row painter, one state per line.
QWidget* rowStates()
{
    struct Line
    {
        QString caption;
        SavedLink link;
        LibraryRow::Options options;
        LibraryRow::State state;
    };
    // Each Line holds its own copy of a link, so changes made for one line, like the archived
    // date, touch no other line.
    QList<SavedLink> links = library();
    LibraryRow::Options base;
    base.now = kNow;
    QList<Line> lines;
    lines.append({"regular", links[3], base, {}});
    lines.append({"unread", links[0], base, {}});
    LibraryRow::State selected;
    selected.selected = true;
    lines.append({"selected", links[1], base, selected});
    LibraryRow::State ticked;
    ticked.ticked = true;
    lines.append({"ticked", links[6], base, ticked});
    LibraryRow::State hovered;
    // hovering is set together with a hover value of 1.
    hovered.hover = 1;
    hovered.hovering = true;
    lines.append({"hovered: Copy and Open", links[3], base, hovered});
    SavedLink archived = links[4];
    archived.archivedAt = kNow;
    lines.append({"archived, hovered: the date stays", archived, base, hovered});
    lines.append({"being sorted", links[2], base, {}});
    LibraryRow::Options compact = base;
    compact.compact = true;
    lines.append({"compact", links[3], compact, {}});
    LibraryRow::Options noIcons = base;
    noIcons.showSiteIcons = false;
    lines.append({"no site icons", links[3], noIcons, {}});
    LibraryRow::State changing;
    changing.oldFolder = QStringLiteral("Inbox");
    changing.pillChange = 0.5;
    lines.append({"folder pill changing (half way)", links[3], base, changing});

    // The height adds 60 for the title and, per line, 18 for the caption, the row's height and a
    // 6-point gap, matching the steps of the paint loop below that starts at y = 56.
    double height = 60;
    for (const Line& line : lines)
        height += 18 + LibraryRow::height(line.options.compact) + 6;
    // The lines are captured by value, so the sheet can paint them after this function has
    // returned.
    return new Gallery::Sheet(QSize(800, int(height)), [lines](QPainter& p, const Look& look) {
        Gallery::title(p, look, QStringLiteral("Link rows"));
        double y = 56;
        for (const Line& line : lines) {
            Gallery::caption(p, look, QRectF(Gallery::kMargin, y, 700, 16), line.caption);
            y += 18;
            const double h = LibraryRow::height(line.options.compact);
            LibraryRow::paint(p, QRectF(0, y, 800, h), line.link, line.options, line.state, look);
            y += h + 6;
        }
    });
}

// The rows at the widths where the optional columns come and go.
QWidget* rowWidths()
{
    // These widths sit on both sides of the thresholds used below: 539 shows neither optional
    // column, 540 shows From only, and 640 shows From and the folder.
    const QList<int> widths{539, 540, 640};
    // Each width takes 84 points: an 18-point caption step and a 66-point row step.
    return new Gallery::Sheet(QSize(680, 60 + 3 * 84), [widths](QPainter& p, const Look& look) {
        Gallery::title(p, look, QStringLiteral("Rows at 539, 540 and 640 points"));
        double y = 56;
        // library() is rebuilt on each paint, and entry 1 is drawn at every width.
        const SavedLink link = library()[1];
        for (int width : widths) {
            LibraryRow::Options options;
            options.now = kNow;
            options.showFrom = width >= 540;
            options.showFolder = width >= 640;
            Gallery::caption(p, look, QRectF(Gallery::kMargin, y, 600, 16), QStringLiteral("%1 points").arg(width));
            y += 18;
            p.save();
            p.setPen(QPen(look(DS::border), 1, Qt::DashLine));
            // A dashed line marks each row's right edge, placed on the pixel centre at width − 0.5
            // so it draws one pixel wide.
            p.drawLine(QPointF(width - 0.5, y), QPointF(width - 0.5, y + 54));
            p.restore();
            LibraryRow::paint(p, QRectF(0, y, width, 54), link, options, {}, look);
            y += 66;
        }
    });
}

// Every cover state and every card state, drawn by the painters.
QWidget* cardStates()
{
    struct Card
    {
        QString caption;
        SavedLink link;
        LinkCard::State state;
    };
    const QList<SavedLink> links = library();
    const QImage image = previewImage();
    QList<Card> cards;
    LinkCard::State base;
    base.now = kNow;
    LinkCard::State withImage = base;
    withImage.cover.image = image;
    cards.append({"preview image, read", links[3], withImage});
    LinkCard::State loading = base;
    loading.cover.loading = true;
    loading.cover.shimmerPhase = 0;
    cards.append({"loading (shimmer)", links[1], loading});
    cards.append({"placeholder, unread", links[0], base});
    LinkCard::State selected = withImage;
    selected.selected = true;
    cards.append({"selected", links[6], selected});
    LinkCard::State ticked = base;
    ticked.ticked = true;
    cards.append({"ticked", links[5], ticked});
    LinkCard::State hovered = withImage;
    hovered.hover = 1;
    // The hovered card is drawn at the full lift, kLift.
    hovered.lift = LinkCard::kLift;
    hovered.hovering = true;
    cards.append({"hovered: lifted, tick box off", links[3], hovered});
    LinkCard::State appIcon = base;
    // The source's icon is a 32×32 image filled with a single colour.
    appIcon.appIcon = QImage(32, 32, QImage::Format_ARGB32_Premultiplied);
    appIcon.appIcon.fill(QColor(0xE6, 0x6A, 0x2C));
    cards.append({"with the source's icon", links[4], appIcon});
    LinkCard::State noDots = base;
    noDots.highlightUnread = false;
    cards.append({"unread with dots off", links[0], noDots});

    constexpr double kWidth = 220;
    const double cardHeight = LinkCard::height(kWidth);
    // Rounds up to whole rows of four: 8 cards give (8 + 3) / 4 = 2 rows.
    const int rows = int((cards.size() + 3) / 4);
    // Width is four 220-point cards, each followed by a 24-point gap, plus 24 more: 4 × 244 + 24 =
    // 1000.
    return new Gallery::Sheet(QSize(int(4 * (kWidth + 24) + 24), int(60 + rows * (cardHeight + 40))),
                              [cards, cardHeight](QPainter& p, const Look& look) {
                                  Gallery::title(p, look, QStringLiteral("Link cards and covers"));
                                  for (int i = 0; i < cards.size(); ++i) {
                                      // Cards fill the grid left to right: card i goes in column i
                                      // % 4 and row i / 4.
                                      const double x = Gallery::kMargin + (i % 4) * (kWidth + 24);
                                      const double y = 56 + (i / 4) * (cardHeight + 40);
                                      Gallery::caption(p, look, QRectF(x, y, kWidth, 16), cards[i].caption);
                                      LinkCard::paint(p, QRectF(x, y + 22, kWidth, cardHeight), cards[i].link,
                                                      cards[i].state, look);
                                  }
                              });
}

// The inspector's preview card, with and without a description.
class PreviewCardPage : public QWidget
{
public:
    PreviewCardPage()
    {
        const QList<SavedLink> links = library();
        Previews::InfoMap info;
        // Only link 3's address gets an entry with a description, so the card for link 0 shows the
        // case without one.
        info.insert(links[3].url, {false,
                                   QStringLiteral("Grind size, water temperature and ratio matter more than "
                                                  "the gear. A short guide to a better cup every morning, "
                                                  "with charts for every brewing method and a few recipes."),
                                   kNow});
        // The preview index is written into the cards directory before Previews is created over
        // that directory; if the file cannot be opened, nothing is written and the page is still
        // built.
        QFile index(m_h.dir.path() + QStringLiteral("/cards/previews.json"));
        QDir().mkpath(m_h.dir.path() + QStringLiteral("/cards"));
        if (index.open(QIODevice::WriteOnly))
            index.write(Previews::encodeIndex(info));
        index.close();
        m_previews = std::make_unique<Previews>(m_h.previewSource, m_h.defaults, m_h.clock,
                                                m_h.dir.path() + QStringLiteral("/cards"),
                                                m_h.dir.path() + QStringLiteral("/cards/images"));
        m_h.writeLinks(links);
        m_h.open();
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(16);
        // Cards are taken from the store's list after open(), link 3 first, then link 0.
        for (int i : {3, 0}) {
            auto* card =
                new PreviewCard({*m_h.store, {m_motion, m_h.clock}, m_previews.get()}, m_h.store->links()[i], this);
            layout->addWidget(card, 0, Qt::AlignTop);
            card->setFixedWidth(290);
            // The height is fixed to what the card reports for the fixed 290-point width.
            card->setFixedHeight(card->heightForWidth(290));
        }
    }
    // Two 290-point cards, 16-point margins on each side and 16-point spacing between them: 580 +
    // 48 = 628.
    QSize sizeHint() const override { return {2 * 290 + 48, 420}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Look(this)(DS::panel));
    }

private:
    StoreHarness m_h;
    Motion m_motion{m_h.defaults};
    std::unique_ptr<Previews> m_previews;
};

} // namespace

// Pages are appended in this order, and each lambda builds a new widget only when its page is
// asked for.
void addLinksPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("links-row-states"), [] { return rowStates(); }});
    pages.append({QStringLiteral("links-row-widths"), [] { return rowWidths(); }});
    pages.append({QStringLiteral("links-list"), [] {
                      // ListPage setups are positional: size, grid, compact, site icons, section,
                      // selected index, ticked indexes.
                      return new ListPage({{800, 330}, false, false, true, {}, 1, {}});
                  }});
    pages.append({QStringLiteral("links-list-ticked"), [] {
                      // Same as the list page, with links 3 and 4 ticked.
                      return new ListPage({{800, 330}, false, false, true, {}, 1, {3, 4}});
                  }});
    pages.append({QStringLiteral("links-list-compact"), [] {
                      return new ListPage({{800, 280}, false, true, true, {}, 0, {}});
                  }});
    pages.append({QStringLiteral("links-list-no-site-icons"), [] {
                      return new ListPage({{800, 330}, false, false, false, {}, 0, {}});
                  }});
    // These three list widths match those on the row-widths sheet, so the live view can be
    // compared with the painted rows.
    pages.append({QStringLiteral("links-list-539"), [] {
                      return new ListPage({{539, 240}, false, false, true, {}, 0, {}});
                  }});
    pages.append({QStringLiteral("links-list-540"), [] {
                      return new ListPage({{540, 240}, false, false, true, {}, 0, {}});
                  }});
    pages.append({QStringLiteral("links-list-640"), [] {
                      return new ListPage({{640, 240}, false, false, true, {}, 0, {}});
                  }});
    pages.append({QStringLiteral("links-grid-673"), [] {
                      // The grid at 673 points with link 2 ticked and link 0 selected.
                      return new ListPage({{673, 640}, true, false, true, {}, 0, {2}});
                  }});
    pages.append({QStringLiteral("links-grid-473"), [] {
                      return new ListPage({{473, 640}, true, false, true, {}, 1, {}});
                  }});
    pages.append({QStringLiteral("links-cards"), [] { return cardStates(); }});
    using Kind = LibrarySection::Kind;
    pages.append({QStringLiteral("links-pane-all-napping"), [] {
                      // The All section with the napping links and the archived link both present.
                      return new PanePage({{1000, 420}, LibrarySection::fixed(Kind::All), {}, true, true});
                  }});
    pages.append(
        {QStringLiteral("links-pane-folder"), [] {
             return new PanePage({{900, 300}, LibrarySection::folder(QStringLiteral("Reading")), {}, false, true});
         }});
    pages.append({QStringLiteral("links-pane-archive"), [] {
                      return new PanePage({{1000, 240}, LibrarySection::fixed(Kind::Archive), {}, false, true});
                  }});
    pages.append({QStringLiteral("links-pane-archive-473"), [] {
                      return new PanePage({{473, 240}, LibrarySection::fixed(Kind::Archive), {}, false, true});
                  }});
    pages.append({QStringLiteral("links-pane-empty-archive"), [] {
                      // archived is false here, so the library holds no archived link and the
                      // Archive section is empty.
                      return new PanePage({{800, 300}, LibrarySection::fixed(Kind::Archive), {}, false, false, false});
                  }});
    pages.append({QStringLiteral("links-pane-no-match"), [] {
                      return new PanePage(
                          {{800, 300}, LibrarySection::fixed(Kind::All), QStringLiteral("zeppelin"), false, true});
                  }});
    pages.append(
        {QStringLiteral("links-pane-first-run"), [] {
             // The seventh field sets emptyLibrary, so the Inbox section is shown over a store
             // with no links.
             return new PanePage({{900, 420}, LibrarySection::fixed(Kind::Inbox), {}, false, false, false, true});
         }});
    pages.append({QStringLiteral("links-add-link-sheet"), [] { return new SheetPage(false); }});
    pages.append({QStringLiteral("links-add-link-sheet-refused"), [] { return new SheetPage(true); }});
    pages.append({QStringLiteral("links-pane-empty-pinned"), [] {
                      // None of the links made by these helpers is set as pinned.
                      return new PanePage({{800, 300}, LibrarySection::fixed(Kind::Pinned), {}, false, true});
                  }});
    pages.append({QStringLiteral("links-preview-card"), [] { return new PreviewCardPage; }});
}
