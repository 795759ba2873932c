#pragma once

#include "app/librarywindow/LibraryScreens.h"
#include "app/librarywindow/LibraryView.h"
#include "base/FeedbackKind.h"

#include <memory>

// The library's real screens with nothing of the application behind them but the window's notices: no preview
// images, site icons, settings pane, update check, viewer or model. `feedback` gives the sidebar its feedback
// block (pages that draw the sidebar as the user sees it want one).
inline LibraryScreens::Extras plainExtras(Notice& notice, bool feedback = false)
{
    return LibraryScreens::Extras{.notice = notice,
                                  .previews = nullptr,
                                  .siteIcons = nullptr,
                                  .appIcons = nullptr,
                                  .makeSettings = {},
                                  .availableUpdate = {},
                                  .makeUpdateCard = {},
                                  .watchUpdate = {},
                                  .viewer = {},
                                  .showFeedback = feedback ? std::function<void(FeedbackKind)>([](FeedbackKind) {})
                                                           : std::function<void(FeedbackKind)>(),
                                  .addLink = {},
                                  .importList = {},
                                  .modelAvailable = {},
                                  .summaryUnavailable = {},
                                  .watchModel = {},
                                  .waitForModel = {},
                                  .showFile = {}};
}

// A maker of those screens for a LibraryView.
inline LibraryView::MakeViews plainScreens(Notice& notice, bool feedback = false)
{
    return [&notice, feedback](const LibraryViews::Services& services, LibraryWindowState& state) {
        return std::make_unique<LibraryScreens>(services, state, plainExtras(notice, feedback));
    };
}
