#pragma once

#include <QThreadPool>

// The threads the store's library-sized work runs on: the order by title, the search table, and the memory handed
// back after them. Not Qt's global pool: the raster engine splits a large fill across that one and waits for every
// piece, so a window's paint would wait behind a build of the whole library. Made on first use with a thread fewer
// than the machine has, so that the thread that paints keeps a core; the application's end waits for what runs on it.
class StoreThreads
{
public:
    static QThreadPool& pool();
};
