#pragma once

#include "library/view/LibraryViews.h"
#include "linkactions/view/SystemPasteboard.h"

#include <QImage>
#include <memory>

class Notice;
class PreviewImages;
class Previews;
class SiteIconImages;

// The library window's columns as the screens built so far draw them: the links pane with its inspector or
// bulk summary, and the folders page.
// What has no screen yet keeps the placeholder of LibraryViews.
class LibraryScreens : public LibraryViews
{
public:
    // What the screens need beyond the window's own services. Each pointer may be missing; the screen then
    // does without it (no covers, no site icons).
    struct Extras
    {
        Notice& notice; // the library window's notices
        Previews* previews = nullptr;
        SiteIconImages* siteIcons = nullptr;
        // The installed application's icon for a bundle identifier, or a null image.
        std::function<QImage(const QString& bundleId)> appIcon;
        // Whether the language model can write summaries now; asked at each draw. Missing: never.
        std::function<bool()> modelAvailable;
        // The sentence the summary box shows when there is no model.
        QString summaryUnavailable;
    };

    // This desktop's sentence for the summary box when no language model is there.
    static constexpr auto kSummaryUnavailable =
        "Summaries need an on-device language model, which this system does not have.";

    LibraryScreens(const Services& services, LibraryWindowState& state, const Extras& extras);
    ~LibraryScreens() override;

    QWidget* foldersPage() override;
    QWidget* linksPane() override;
    QWidget* bulkSummary(const QList<SavedLink>& links) override;
    QWidget* inspector(const SavedLink& link) override;

private:
    Extras m_extras;
    SystemPasteboard m_pasteboard;
    // Decoded preview images, kept within a budget while the window lives.
    std::unique_ptr<PreviewImages> m_previewImages;
};
