#pragma once

#include "store/LibraryFiles.h"
#include "support/NoFileOverride.h"
#include "support/StoreHarness.h"

#include <QTest>

// A store that writes on its own thread, as the application's does, with what it wrote read back as the next
// start would read it.
struct BackgroundStoreHarness : StoreHarness
{
    NoFileOverride asUser; // root writes into read-only folders and files

    LinkStore& openInBackground()
    {
        LinkStore::Services s = services();
        s.writeInBackground = true;
        store = std::make_unique<LinkStore>(s);
        follow(*store);
        store->start();
        return *store;
    }
    // Runs the event loop until everything handed to the writer is answered; what afterWrite() said.
    bool settle() const
    {
        std::optional<bool> written;
        store->afterWrite([&written](bool w) { written = w; });
        if (!QTest::qWaitFor([&written] { return written.has_value(); }, 10'000))
            qFatal("the writer never answered");
        return *written;
    }
    QList<SavedLink> onDisk() const { return LibraryFiles(dir.path()).readLinks().value_or(QList<SavedLink>()); }
};
