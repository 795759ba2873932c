// Links AI agents save.
#include "base/AppError.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/HostText.h"
#include "base/Prefs.h"
#include "store/FolderName.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "store/OutsideInput.h"

SavedLink LinkStore::saveFromAssistant(const QString& url, const std::optional<QString>& title,
                                       const std::optional<QString>& givenFolder)
{
    // Held to the sizes and the rule of a typed link; sizes first, so a huge address is never parsed.
    using OutsideInput::Field;
    for (const auto& [field, text] : {std::pair{Field::Address, std::optional(url)}, std::pair{Field::Title, title},
                                      std::pair{Field::Folder, givenFolder}}) {
        if (text && !OutsideInput::fits(field, *text))
            throw AppError(OutsideInput::tooLong(field));
    }
    const std::optional<QString> folder =
        givenFolder ? std::optional<QString>(FolderName::normalized(*givenFolder)) : std::nullopt;
    if (!OutsideInput::isWebAddress(url))
        throw AppError(QStringLiteral("url must be an http(s) address"));

    // An agent saving what is already there gets it back as it is, wherever it asked to put it.
    const auto same =
        std::find_if(m_links.cbegin(), m_links.cend(), [&url](const SavedLink& link) { return link.url == url; });
    if (same != m_links.cend()) {
        const QUuid id = same->id;
        if (same->archivedAt &&
            !change([&](Edit& edit) { edit.edit(id, [](SavedLink& link) { link.archivedAt.reset(); }); }))
            throw AppError(unsavedMessage());
        return *find(id);
    }

    if (folder && !folderNames().contains(*folder))
        throw AppError(QStringLiteral("No folder called ") + *folder + QStringLiteral(". Use list_folders."));

    SavedLink link = SavedLink::make(url, title && !title->isEmpty() ? *title : HostText::displayHost(url),
                                     folder.value_or(SavedLink::kInbox), m_clock.now());
    link.source = QStringLiteral("AI assistant");
    const bool written = change([&link](Edit& edit) { edit.prepend(link); });
    const SavedLink stored = m_links.first();
    if (!folder)
        sortInBackground({stored}, true, false);
    // The link stays in the library and is written by the next successful write, but the agent must not
    // take it as stored.
    if (!written)
        throw AppError(unsavedMessage());
    m_notice.show(QStringLiteral("brain-duotone"), QStringLiteral("Your AI assistant saved a link"), {});
    return stored;
}
