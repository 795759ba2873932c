#pragma once

#include "navigation/LibraryNav.h"
#include "support/StoreHarness.h"

#include <QLocale>
#include <QStringList>

// A real store in a private folder holding the given links, steered by its own navigation state; en_US
// collation, the harness's fixed now.
struct LibraryFixture
{
    StoreHarness h;
    LibraryNav nav;

    LibraryFixture() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    LinkStore& open(const QList<SavedLink>& links)
    {
        h.writeLinks(links);
        h.store = std::make_unique<LinkStore>(h.services());
        h.follow(*h.store);
        h.store->start();
        nav.follow(*h.store);
        return *h.store;
    }

    LinkStore& store() { return *h.store; }

    // A link saved `ageSeconds` before the harness's now, at an address made from its title.
    SavedLink link(const QString& title, const QString& folder, qint64 ageSeconds = 3600) const
    {
        return h.aged(
            title, QStringLiteral("https://") + QString(title).remove(QLatin1Char(' ')) + QStringLiteral(".example/"),
            folder, ageSeconds);
    }

    static QStringList titles(const QList<SavedLink>& links) { return StoreHarness::titles(links); }
};
