/*
 * Opens a store over the given links, with optional custom folders and animations switched off,
 * then builds a motion source, a design that reads that store's folder colours, and a control kit
 * for folders-page widgets. renderOf paints a widget and its children onto a transparent image so
 * tests can read pixels.
 */
#pragma once

#include "design/Design.h"
#include "design/controls/ControlKit.h"
#include "motion/Motion.h"
#include "support/FakeAppearance.h"
#include "support/StoreHarness.h"

#include <QImage>
#include <QWidget>

// A store over a few links with the design installed, for the folders page's widgets.
struct FoldersFixture
{
    StoreHarness h;
    FakeAppearance desktop;
    std::unique_ptr<Motion> motion;
    std::unique_ptr<Design> design;
    std::unique_ptr<ControlKit> kit;

    explicit FoldersFixture(const QList<SavedLink>& links, const QStringList& custom = {}, bool reduced = false)
    {
        // These settings are written before open(), so the store and the motion and design objects
        // built after it start from them.
        if (reduced)
            h.defaults.setValue(QStringLiteral("animations"), false);
        if (!custom.isEmpty())
            h.defaults.setValue(QStringLiteral("customFolders"), QVariant(custom).toList());
        h.writeLinks(links);
        h.open();
        motion = std::make_unique<Motion>(h.defaults);
        design = std::make_unique<Design>(h.defaults, desktop);
        design->install();
        design->setFolderColors(&h.store->folderColors());
        // Members are destroyed in reverse order, so kit, design and motion go before the harness
        // whose defaults and store they were built from.
        kit = std::make_unique<ControlKit>(ControlKit{*motion, h.clock});
    }

    // A link in `folder` saved `age` seconds before the harness's now, unread unless `read`.
    static SavedLink link(const QString& folder, qint64 age = 3 * 86400, bool read = false)
    {
        // Shared by every call in the process, so titles run page1, page2 and so on and never
        // repeat across fixtures.
        static int made = 0;
        SavedLink l = StoreHarness::link(QStringLiteral("page%1").arg(++made), folder);
        // With the default age, 3 * 86400 = 259200 seconds, the link is three days older than this
        // fixed timestamp.
        l.savedAt = QDateTime::fromSecsSinceEpoch(1769850300 - age, Qt::UTC);
        if (read)
            l.openedAt = l.savedAt;
        return l;
    }
};

inline QImage renderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}
