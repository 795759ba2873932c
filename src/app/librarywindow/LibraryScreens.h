#pragma once

#include "app/librarywindow/LibraryViews.h"
#include "base/FeedbackKind.h"
#include "importexport/view/ImportSourcesList.h"
#include "linkactions/view/SystemPasteboard.h"
#include "links/view/AddLinkSheet.h"

#include <QImage>
#include <memory>
#include <optional>

class AppIcon;
class Notice;
class PreviewImages;
class Previews;
class SiteIconImages;

// The library window's columns as the screens built so far draw them: the sidebar, the links pane with its
// inspector or bulk summary, the folders page and the settings pane.
// What has no screen yet keeps the placeholder of LibraryViews.
class LibraryScreens : public LibraryViews
{
public:
    // What the screens need beyond the window's own services. Each pointer may be missing; the screen then
    // does without it (no covers, no site icons).
    // What the built-in viewer is made from: the window's services and notices, the link, the title of
    // the section to go back to, and the action that leaves.
    struct ViewerRequest
    {
        const Services& services;
        Notice& notice;
        SiteIconImages* siteIcons;
        const SavedLink& link;
        QString backTitle;
        std::function<void()> onClose;
    };
    // Null when no viewer can be made: the window then shows the link without a page.
    using MakeViewer = std::function<QWidget*(const ViewerRequest&)>;

    struct Extras
    {
        Notice& notice; // the library window's notices
        Previews* previews = nullptr;
        SiteIconImages* siteIcons = nullptr;
        AppIcon* appIcons = nullptr; // browsers show their glyph
        // The settings pane, made by the application, which holds what it changes; none: a placeholder.
        std::function<QWidget*()> makeSettings;
        // The version of a release found by the update check, if any, and the sidebar's card for it.
        std::function<std::optional<QString>()> availableUpdate;
        std::function<QWidget*(const QString& version, QWidget* parent)> makeUpdateCard;
        // Calls `changed` (for as long as `context` lives) whenever that version changes.
        std::function<void(QObject* context, std::function<void()> changed)> watchUpdate;
        // Makes the built-in viewer (a layer above this one); none: the placeholder stands in.
        MakeViewer viewer;
        // Opens the feedback window for a kind; none: the sidebar shows no feedback block.
        std::function<void(FeedbackKind)> showFeedback;
        // Saves a typed address for the welcome's add-link sheet; without it the sheet saves nothing.
        AddLinkSheet::Adder addLink;
        // Makes the import sources list of the welcome's import sheet; without it the sheet does not open.
        ImportSourcesList::Maker importList;
        // Whether the language model can write summaries now; asked at each draw. Missing: never.
        std::function<bool()> modelAvailable;
        // The sentence the summary box shows when there is no model.
        QString summaryUnavailable;
        // Calls `changed` while `context` lives, whenever the model comes or goes; missing: not followed.
        std::function<void(QObject* context, std::function<void()> changed)> watchModel;
        // Told whether a summary box waits for a model; missing: nobody is told.
        std::function<void(QObject* box, bool waiting)> waitForModel;
        // Shows a file in the desktop's file manager; none: the empty library offers no such button.
        std::function<void(const QString& path)> showFile;
    };

    // This desktop's sentence for the summary box when no language model is there.
    static constexpr auto kSummaryUnavailable =
        "Summaries need a model server running on this computer, such as Ollama, llama-server or LM Studio.";

    LibraryScreens(const Services& services, LibraryWindowState& state, const Extras& extras);
    ~LibraryScreens() override;

    QWidget* sidebar() override;
    QWidget* settingsPage() override;
    QWidget* foldersPage() override;
    QWidget* linksPane() override;
    SiteIconImages* siteIcons() const override { return m_extras.siteIcons; }
    QWidget* viewer(const SavedLink& link, const QString& backTitle, std::function<void()> onClose) override;
    QWidget* bulkSummary(const QList<SavedLink>& links) override;
    QWidget* inspector(const SavedLink& link) override;
    bool showInInspector(QWidget* inspector, const SavedLink& link) override;

private:
    // The installed browser's icon as the links list draws it, at twice its 16-point size.
    std::function<QImage(const QString&)> appIconImage() const;

    Extras m_extras;
    SystemPasteboard m_pasteboard;
    // Decoded preview images, kept within a budget while the window lives.
    std::unique_ptr<PreviewImages> m_previewImages;
};
