/*
 * Builds the gallery's import pages. Each is an ImportPage: a widget owning a store harness that
 * holds two links, a motion set and a recording notice. It opens the store in its constructor,
 * then lets a fill function put the sources list, an import sheet or the first-run import sheet
 * into its column. Fake browser sources are built from generated bookmarks. services hands the
 * list a finder that reports them at once, or never when there are none, so the list stays
 * looking.
 */
#include "Gallery.h"
#include "design/Look.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "importexport/view/ImportBookmarksSheet.h"
#include "importexport/view/ImportSheet.h"
#include "importexport/view/ImportSourcesList.h"
#include "motion/Motion.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Each generated bookmark has the title "Bookmark", an optional folder and an empty last field.
ImportedBookmark mark(const QString& url, std::optional<QString> folder = std::nullopt)
{
    return {url, QStringLiteral("Bookmark"), std::move(folder), {}};
}

QList<ImportedBookmark> marks(const QString& prefix, int count, const QStringList& folders)
{
    QList<ImportedBookmark> out;
    for (int i = 0; i < count; ++i)
        out.append(mark(QStringLiteral("https://%1%2.example/").arg(prefix).arg(i),
                        folders.isEmpty() ? std::nullopt : std::optional(folders.at(i % folders.size()))));
    return out;
}

BookmarkSource chrome()
{
    // 48 bookmarks, 16 in each of three folders; the first two addresses are the ones the
    // ImportPage library already holds.
    return {"com.google.Chrome", "Chrome", marks("c", 48, {"Work", "Recipes", "Travel"})};
}

BookmarkSource arc()
{
    // Twelve bookmarks without folders, plus three open tabs.
    BookmarkSource s{"org.chromium.Chromium", "Chromium", marks("a", 12, {})};
    s.openTabs = marks("t", 3, {});
    return s;
}

QList<BookmarkSource> machine()
{
    // Four sources: Chromium with tabs, Brave with no bookmarks and a text saying it cannot be
    // read, Chrome, and Firefox given only its id and name.
    return {arc(),
            {"com.brave.Browser",
             "Brave",
             {},
             {},
             QStringLiteral("Needs permission to read its data folder, or export an .html file from Brave")},
            chrome(),
            {"org.mozilla.firefox", "Firefox"}};
}

// A stand-in for a browser's application icon: a coloured disc.
QIcon discIcon(const QColor& color)
{
    // An 80x80 transparent pixmap with the disc inset 4 pixels on each side, so its antialiased
    // edge is not clipped.
    QPixmap pixmap(80, 80);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 4, 72, 72));
    return QIcon(pixmap);
}

// A page over a library holding some of Chrome's addresses, on the window background.
class ImportPage : public QWidget
{
public:
    using Fill = std::function<void(ImportPage&, QVBoxLayout&)>;

    ImportPage(QSize size, const Fill& fill) : m_size(size)
    {
        // The two links are written before the store is opened, the same order the library pages
        // use.
        m_h.writeLinks({SavedLink::make("https://c0.example/", "Held", "Dev", m_h.clock.now()),
                        SavedLink::make("https://c1.example/", "Held", "Dev", m_h.clock.now())});
        m_h.open();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // fill runs last, once the store is open and the members exist, because the lists and
        // sheets it makes take the store, notice and motion.
        fill(*this, *column);
    }
    QSize sizeHint() const override { return m_size; }

    // The sources this machine would show; nothing: still looking.
    ImportSourcesList::Services services(std::optional<QList<BookmarkSource>> sources)
    {
        // The finder ignores its QObject and calls done at once with the captured sources. With
        // nullopt it never calls done, so the list keeps showing that it is looking.
        ImportSourcesList::Services s{*m_h.store, m_notice, {m_motion, m_h.clock}, [sources](QObject*, auto done) {
                                          if (sources)
                                              done(*sources);
                                      }};
        // Only Chrome's id gets an icon, the blue disc; any other source gets an empty QIcon.
        s.appIcon = [](const QString& id) {
            return id == QLatin1String("com.google.Chrome") ? discIcon(QColor(0x42, 0x85, 0xF4)) : QIcon();
        };
        return s;
    }
    ImportSourcesList* list(std::optional<QList<BookmarkSource>> sources, const QString& title, QWidget* parent)
    {
        auto* made = new ImportSourcesList(services(std::move(sources)), title, parent);
        // Loading right away means a list with sources is filled before the page is rendered.
        made->state().load();
        return made;
    }
    ImportSheet* sheet(const BookmarkSource& source)
    {
        const QIcon icon =
            source.id == QLatin1String("com.google.Chrome") ? discIcon(QColor(0x42, 0x85, 0xF4)) : QIcon();
        auto* made = new ImportSheet(*m_h.store, m_notice, source, icon, {m_motion, m_h.clock}, this);
        // Qt::Widget flags make the sheet an ordinary child laid out in the column instead of a
        // window of its own.
        made->setWindowFlags(Qt::Widget);
        return made;
    }
    StoreHarness& harness() { return m_h; }
    ControlKit kit() { return {m_motion, m_h.clock}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Look(this)(DS::window));
    }

private:
    QSize m_size;
    StoreHarness m_h;
    // m_motion reads m_h.defaults, so m_h must stay declared before it.
    Motion m_motion{m_h.defaults};
    RecordingNotice m_notice;
};

} // namespace

void addImportPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("import-sources-looking"), [] {
                      return new ImportPage({560, 260}, [](ImportPage& page, QVBoxLayout& column) {
                          column.setContentsMargins(24, 24, 24, 0);
                          column.addWidget(page.list(std::nullopt, QStringLiteral("Import bookmarks"), &page));
                          column.addStretch(1);
                      });
                  }});
    pages.append({QStringLiteral("import-sources"), [] {
                      return new ImportPage({560, 470}, [](ImportPage& page, QVBoxLayout& column) {
                          column.setContentsMargins(24, 24, 24, 0);
                          column.addWidget(page.list(machine(), QStringLiteral("Import bookmarks"), &page));
                          column.addStretch(1);
                      });
                  }});
    pages.append({QStringLiteral("import-sheet-folders"), [] {
                      // Sheet pages take the sheet's own declared width, so the sheet fills the
                      // page edge to edge.
                      return new ImportPage({ImportSheet::kWidth, 260}, [](ImportPage& page, QVBoxLayout& column) {
                          column.addWidget(page.sheet(chrome()));
                          column.addStretch(1);
                      });
                  }});
    pages.append({QStringLiteral("import-sheet-inbox-tabs"), [] {
                      return new ImportPage({ImportSheet::kWidth, 280}, [](ImportPage& page, QVBoxLayout& column) {
                          page.harness().defaults.setValue("autoSort", false);
                          // The switch stands where it ends, not where its spring starts.
                          page.harness().defaults.setValue("animations", false);
                          ImportSheet* sheet = page.sheet(arc());
                          // These object names must match the ones ImportSheet gives its controls,
                          // or findChild returns null.
                          sheet->findChild<DSSegmented*>("modeSwitch")->setSelection(QStringLiteral("inbox"));
                          sheet->findChild<DSToggle*>("tabsToggle")->setOn(true);
                          column.addWidget(sheet);
                          column.addStretch(1);
                      });
                  }});
    pages.append(
        {QStringLiteral("import-first-run-sheet"), [] {
             return new ImportPage({ImportBookmarksSheet::kWidth, 620}, [](ImportPage& page, QVBoxLayout& column) {
                 // The sheet calls this factory to make its sources list, here showing the same
                 // four sources. The reference to the page stays valid because the page owns the
                 // sheet.
                 auto* sheet = new ImportBookmarksSheet(
                     [&page](const QString& title, QWidget* parent) { return page.list(machine(), title, parent); },
                     page.kit(), &page);
                 sheet->setWindowFlags(Qt::Widget);
                 column.addWidget(sheet);
                 column.addStretch(1);
             });
         }});
}
