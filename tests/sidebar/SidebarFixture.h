/*
 * Builds a LibrarySidebar for a test and records what it asks of its owner. `open` writes the
 * links into the harness folder, opens the store, and wires each callback in `Actions` so that it
 * appends one line to `calls` or returns `update`. The update card and the feedback block are
 * plain widgets of fixed height that tests find by object name. `open` then sizes and shows the
 * sidebar and lets queued events run. Members are built in declaration order, so `motion` and
 * `design` can rely on `h` and its defaults already existing.
 */
#pragma once

#include "design/Design.h"
#include "motion/Motion.h"
#include "navigation/LibraryNav.h"
#include "sidebar/view/AppIcon.h"
#include "sidebar/view/LibrarySidebar.h"
#include "support/FakeAppearance.h"
#include "support/FakeBrowserPresence.h"
#include "support/StoreHarness.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QStringList>
#include <memory>

// A sidebar over a store in a private folder, with an installed design (light unless a test says otherwise),
// a fake catalog where only Firefox is installed, and every action recorded as one line ("edit:Dev").
struct SidebarFixture
{
    StoreHarness h;
    Motion motion{h.defaults};
    FakeAppearance desktop;
    Design design{h.defaults, desktop};
    LibraryNav nav;
    FakeBrowserPresence catalog{{QStringLiteral("org.mozilla.firefox")}};
    // Any icon name loads as a 16×16 red square, so a test can tell an icon was drawn by looking
    // for red pixels.
    AppIcon icons{catalog, [](const QString&) {
                      QPixmap pixmap(16, 16);
                      pixmap.fill(Qt::red);
                      return QIcon(pixmap);
                  }};
    QStringList calls;
    // What `availableUpdate` answers; while empty, no update card is asked for. It is read at each
    // call, so setting it after `open` changes later answers.
    std::optional<QString> update;
    std::unique_ptr<LibrarySidebar> sidebar;

    // The design is installed before any sidebar exists, so every sidebar that `open` builds
    // paints with it.
    SidebarFixture() { design.install(); }

    LibrarySidebar& open(const QList<SavedLink>& links, bool collapsed = false)
    {
        // The links must be on disk before `h.open()`, so the store loads them as it opens.
        h.writeLinks(links);
        LinkStore& store = h.open();
        LibrarySidebar::Actions actions;
        actions.newFolder = [this] { calls << QStringLiteral("newFolder"); };
        actions.editFolder = [this](const QString& name) { calls << QStringLiteral("edit:") + name; };
        actions.deleteFolder = [this](const QString& name) { calls << QStringLiteral("delete:") + name; };
        actions.toggle = [this] { calls << QStringLiteral("toggle"); };
        actions.showFeedback = [this](FeedbackKind kind) { calls << QStringLiteral("feedback:") + rawValue(kind); };
        actions.availableUpdate = [this] { return update; };
        actions.makeUpdateCard = [](const QString& version, QWidget* parent) {
            auto* card = new QWidget(parent);
            card->setObjectName(QStringLiteral("update ") + version);
            card->setFixedHeight(60);
            return card;
        };
        actions.makeFeedback = [](QWidget* parent) {
            auto* block = new QWidget(parent);
            block->setObjectName(QStringLiteral("feedback block"));
            block->setFixedHeight(70);
            return block;
        };
        // Assigning a new sidebar destroys the one from any earlier `open` call.
        sidebar = std::make_unique<LibrarySidebar>(
            LibrarySidebar::Services{store, nav, motion, h.clock, h.scheduler, nullptr, &icons}, std::move(actions),
            collapsed);
        // Collapsed sidebars are 80 wide and open ones 236; both are 900 tall.
        sidebar->setFixedSize(collapsed ? 80 : 236, 900);
        sidebar->show();
        settle();
        return *sidebar;
    }

    LinkStore& store() { return *h.store; }
    // Lets posted layout requests run, so geometry is final.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // A link saved `age` seconds before the fixture's now.
    static SavedLink link(const QString& title, const QString& folder, qint64 age = 3600,
                          const std::optional<QString>& source = {}, const std::optional<QString>& appId = {})
    {
        SavedLink l = SavedLink::make(QStringLiteral("https://%1.example/").arg(title), title, folder,
                                      QDateTime::fromSecsSinceEpoch(1769850300 - age, Qt::UTC));
        // `updatedAt` matches `savedAt`, so the link reads as never edited since it was saved.
        l.updatedAt = l.savedAt;
        l.source = source;
        l.sourceID = appId;
        return l;
    }

    static QList<SavedLink> pinned(int count)
    {
        QList<SavedLink> out;
        for (int i = 0; i < count; ++i) {
            out << link(QStringLiteral("pin%1").arg(i), QStringLiteral("Dev"));
            // Each pin's position is its index, so `pinned(3)` gives pin0, pin1 and pin2 at 0, 1
            // and 2, all in "Dev".
            out.last().pin = i;
        }
        return out;
    }
};
