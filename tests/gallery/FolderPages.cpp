/*
 * Builds gallery pages for folders over a small fixed library: the folders pane as a grid or a
 * list with optional picks, a table of folder cards in several states, and the folder sheets with
 * a delete confirmation and a notice. Each page owns a StoreHarness, and a Motion and ControlKit
 * built from it in declaration order. Each writes its settings and links, opens the store and then
 * builds widgets. Where widgets animate in, the harness clock or scheduler is advanced so the
 * capture shows the finished state.
 */
#include "Gallery.h"
#include "app/librarywindow/LibrarySheets.h"
#include "design/controls/ConfirmSheet.h"
#include "folders/view/FolderCard.h"
#include "folders/view/FolderEditor.h"
#include "folders/view/FoldersPane.h"
#include "motion/Motion.h"
#include "support/StoreHarness.h"
#include "toasts/NoticeModel.h"
#include "toasts/view/NoticeHost.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A link saved `age` seconds before the fixture's now (2026-01-31 09:05 UTC).
SavedLink saved(const QString& title, const QString& url, const QString& folder, qint64 age, bool read = false)
{
    // A fixed instant, so ages and read states do not depend on the real clock.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC);
    SavedLink link = SavedLink::make(url, title, folder, now.addSecs(-age));
    link.updatedAt = link.savedAt;
    // A read link is marked opened at the moment it was saved.
    if (read)
        link.openedAt = link.savedAt;
    return link;
}

// Ten links: one in Inbox, four in Dev, two in Design, and one each in Reading, News and Video.
// Their ages run from 20 seconds to nine days, and five are read.
QList<SavedLink> library()
{
    return {
        saved("A page waiting to be filed", "https://www.example.org/new", "Inbox", 20),
        saved("Rust compiler internals: the borrow checker", "https://rustc-dev-guide.rust-lang.org/", "Dev", 300),
        saved("Kernel scheduling deep dive", "https://lwn.net/Articles/1", "Dev", 7200, true),
        saved("Zig build system", "https://ziglang.org/learn/build-system/", "Dev", 86400),
        saved("Postgres indexes in practice", "https://www.postgresql.org/docs/", "Dev", 3 * 86400, true),
        saved("Type scale generator", "https://typescale.com/", "Design", 3 * 3600, true),
        saved("Colour contrast checker", "https://webaim.org/resources/contrastchecker/", "Design", 4 * 86400),
        saved("How to brew better coffee at home", "https://www.seriouseats.com/coffee", "Reading", 26 * 3600, true),
        saved("Vinyl pressing plants, explained", "https://news.example.com/vinyl", "News", 4 * 86400),
        saved("Film grain in modern cinema", "https://vimeo.com/1", "Video", 9 * 86400, true),
    };
}

// The folders page over its own small library, kept alive by the page that shows it.
class FoldersPage : public QWidget
{
public:
    FoldersPage(bool grid, const QStringList& picked)
    {
        // Adds a custom folder named Recipes that holds no links.
        m_h.defaults.setValue(QStringLiteral("customFolders"), QVariantList{QStringLiteral("Recipes")});
        m_h.writeLinks(library());
        m_h.open();
        m_pane = new FoldersPane(*m_h.store, m_h.defaults, m_kit, nullptr, this);
        m_pane->setAsGrid(grid);
        // Each picked name is tapped with Control held, one after another.
        for (const QString& name : picked)
            m_pane->tap(name, Qt::ControlModifier);
        // Let the tick boxes and the bar finish coming in.
        m_h.clock.advance(std::chrono::seconds(2));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_pane);
    }
    QSize sizeHint() const override { return {1000, 640}; }

private:
    StoreHarness m_h;
    Motion m_motion{m_h.defaults};
    ControlKit m_kit{m_motion, m_h.clock};
    FoldersPane* m_pane;
};

// Every folder colour (by the standard colour of its name) in five states: empty, one link, three links with
// unread ones, hovered and ticked. Motion is reduced so that hovered cards show their lift at once.
class FolderCardsPage : public QWidget
{
public:
    FolderCardsPage()
    {
        m_h.defaults.setValue(QStringLiteral("animations"), false);
        m_h.open();
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(20, 20, 20, 20);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(12);
        const QStringList names{"Dev", "AI", "Design", "Reading", "Video", "Recipes", "Other"};
        const QStringList states{"empty", "one link", "three, unread", "hovered", "ticked"};
        // State captions fill row 0 from column 1; folder names fill column 0 from row 1.
        for (int c = 0; c < states.size(); ++c)
            grid->addWidget(new QLabel(states.at(c)), 0, c + 1, Qt::AlignCenter);
        for (int r = 0; r < names.size(); ++r) {
            const QString& name = names.at(r);
            grid->addWidget(new QLabel(name), r + 1, 0);
            // Three links in this row's folder; only the second is read.
            QList<SavedLink> links{
                saved("Rust compiler internals: the borrow checker", "https://rustc-dev-guide.rust-lang.org/", name,
                      300),
                saved("Type scale generator", "https://typescale.com/", name, 7200, true),
                saved("How to brew better coffee", "https://www.seriouseats.com/coffee", name, 86400),
            };
            for (int c = 0; c < states.size(); ++c) {
                auto* card = new FolderCard(name, m_kit, nullptr);
                // Column 0 holds no links and never gets setFolder. Column 1 holds only the read
                // link (mid(1, 1)), and the rest hold all three.
                const QList<SavedLink> held = c == 0 ? QList<SavedLink>{} : c == 1 ? links.mid(1, 1) : links;
                if (!held.isEmpty())
                    card->setFolder(FolderSummary(held).folder(name));
                card->setHovering(c == 3);
                card->setTicked(c == 4);
                // The ticked column also shows the tick box; every other column hides it.
                card->setShowTick(c == 4);
                card->setFixedWidth(210);
                // The height is taken from heightForWidth(210), so each card is as tall as its
                // content needs at that width.
                card->setFixedHeight(card->heightForWidth(210));
                grid->addWidget(card, r + 1, c + 1);
            }
        }
        // Two seconds on the clock lets anything still moving settle.
        m_h.clock.advance(std::chrono::seconds(2));
    }

private:
    StoreHarness m_h;
    Motion m_motion{m_h.defaults};
    ControlKit m_kit{m_motion, m_h.clock};
};

// The folder sheets side by side: a new folder, an edit whose new name clashes, an empty name, the delete
// confirmation as the window shows it, and the notice a new folder gets, at rest over a window's bottom.
class FolderSheetsPage : public QWidget
{
public:
    FolderSheetsPage()
    {
        m_h.defaults.setValue(QStringLiteral("animations"), false);
        m_h.writeLinks(library());
        m_h.open();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 20, 20, 20);
        row->setSpacing(20);
        // Each column is a caption over a sheet, with a stretch below so the sheets line up at the
        // top.
        const auto column = [&](const QString& caption, QWidget* sheet) {
            auto* box = new QVBoxLayout;
            box->addWidget(new QLabel(caption));
            box->addWidget(sheet);
            box->addStretch();
            row->addLayout(box);
        };
        // A null `typed` leaves the name field untouched, while any other string replaces its
        // text. `original` is empty for a new folder.
        const auto editor = [&](const std::optional<QString>& original, const QString& typed) {
            auto* sheet = new FolderEditor(*m_h.store, original, {}, m_kit, nullptr, this);
            // Making the sheet a plain widget lets it sit in the layout instead of opening as its
            // own window.
            sheet->setWindowFlags(Qt::Widget);
            if (!typed.isNull())
                sheet->findChild<QLineEdit*>("nameField")->setText(typed);
            return sheet;
        };
        column(QStringLiteral("New folder"), editor(std::nullopt, QStringLiteral("Recipes")));
        // "dev" is typed while editing Design, against the existing Dev folder.
        column(QStringLiteral("Edit, the name clashes"), editor(QStringLiteral("Design"), QStringLiteral("dev")));
        column(QStringLiteral("Empty name"), editor(std::nullopt, QString()));

        auto* right = new QVBoxLayout;
        // The title, message and button text come from the store's view of the Dev folder.
        const LibrarySheets::DeleteQuestion question = LibrarySheets::deleteQuestion(*m_h.store, "Dev");
        auto* box = new ConfirmSheet(question.title, question.message, question.button, m_kit, this);
        right->addWidget(new QLabel(QStringLiteral("Delete confirmation")));
        right->addWidget(box);
        auto* window = new QWidget(this);
        window->setFixedSize(420, 96);
        window->setAutoFillBackground(true);
        // The host is parented to the 420×96 window and shows that window's notices from
        // m_notices.
        new NoticeHost(window, m_notices, m_h.clock);
        m_notices.show(QStringLiteral("folder-plus-duotone"), QStringLiteral("Created “Recipes”"), {});
        // One second on the scheduler lets the notice reach its resting place before capture.
        m_h.scheduler.advance(std::chrono::seconds(1));
        right->addWidget(new QLabel(QStringLiteral("Notice, 22 above the window's bottom")));
        right->addWidget(window);
        right->addStretch();
        row->addLayout(right);
    }

private:
    StoreHarness m_h;
    Motion m_motion{m_h.defaults};
    ControlKit m_kit{m_motion, m_h.clock};
    // Declared after m_motion and m_h, which it is built from.
    NoticeModel m_notices{m_motion, m_h.scheduler};
};

} // namespace

// Four pane variants (grid or list, with or without picks), the card table and the sheets.
void addFolderPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("folders-grid"), [] { return new FoldersPage(true, {}); }});
    pages.append({QStringLiteral("folders-list"), [] { return new FoldersPage(false, {}); }});
    pages.append({QStringLiteral("folders-picking"), [] {
                      return new FoldersPage(true, {QStringLiteral("Design"), QStringLiteral("Reading")});
                  }});
    pages.append(
        {QStringLiteral("folders-list-picking"), [] { return new FoldersPage(false, {QStringLiteral("Dev")}); }});
    pages.append({QStringLiteral("folder-cards"), [] { return new FolderCardsPage; }});
    pages.append({QStringLiteral("folder-sheets"), [] { return new FolderSheetsPage; }});
}
