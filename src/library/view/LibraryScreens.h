#pragma once

#include "library/view/LibraryViews.h"
#include "linkactions/view/SystemPasteboard.h"
#include "links/view/AddLinkSheet.h"

#include <QImage>
#include <memory>

class Notice;
class PreviewImages;
class Previews;
class SiteIconImages;

// The library window's columns as the screens built so far draw them: the links pane and the folders page.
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
        // Saves a typed address for the welcome's add-link sheet; without it the sheet saves nothing.
        AddLinkSheet::Adder addLink;
    };

    LibraryScreens(const Services& services, LibraryWindowState& state, const Extras& extras);
    ~LibraryScreens() override;

    QWidget* foldersPage() override;
    QWidget* linksPane() override;

private:
    Extras m_extras;
    SystemPasteboard m_pasteboard;
    // Decoded preview images, kept within a budget while the window lives.
    std::unique_ptr<PreviewImages> m_previewImages;
};
