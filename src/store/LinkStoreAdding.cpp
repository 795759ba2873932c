// Links the user types in and links AI agents save: the two entries besides capture and import.
#include "previews/Previews.h"
#include "store/AppError.h"
#include "store/Clock.h"
#include "store/Defaults.h"
#include "store/FolderName.h"
#include "store/HostText.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "store/OutsideInput.h"
#include "store/Prefs.h"

#include <QPointer>

void LinkStore::addLink(const QString& text, std::function<void(std::optional<QString>)> done)
{
    QString address = text.trimmed();
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("https://"));
    if (!OutsideInput::isWebAddress(address)) {
        done(QStringLiteral("That doesn't look like a web address."));
        return;
    }
    if (std::any_of(m_links.cbegin(), m_links.cend(),
                    [&address](const SavedLink& link) { return link.url == address && !link.archivedAt; })) {
        done(QStringLiteral("You've already saved this link."));
        return;
    }
    const QPointer<LinkStore> self(this);
    auto titled = [self, address, done](std::optional<QString> title) {
        if (self)
            self->addTitledLink(address, title, done);
    };
    if (m_previews)
        m_previews->title(address, this, titled);
    else
        titled(std::nullopt);
}

// The list is read afresh: while the title was fetched the same address may have been saved another way.
void LinkStore::addTitledLink(const QString& address, const std::optional<QString>& title,
                              const std::function<void(std::optional<QString>)>& done)
{
    const auto same = std::find_if(m_links.cbegin(), m_links.cend(),
                                   [&address](const SavedLink& link) { return link.url == address; });
    if (same != m_links.cend()) {
        editLink(same->id, [](SavedLink& link) { link.archivedAt.reset(); });
        persist();
        done(std::nullopt);
        return;
    }
    const QString name = title && !title->isEmpty() ? *title : HostText::displayHost(address);
    const SavedLink link = SavedLink::make(address, name, SavedLink::kInbox, m_clock.now());
    editLinks([&link](QList<SavedLink>& links) {
        links.prepend(link);
        return true;
    });
    persist();
    if (m_previews)
        m_previews->request(address);
    sortInBackground({link}, true, false);
    // With both switches on, the filing run writes the summary along with its answer.
    if (!Prefs::autoSort(m_defaults) || !Prefs::aiSorting(m_defaults))
        summarise(link);
    m_notice.show(Prefs::menuIconName(m_defaults), QStringLiteral("Saved “") + name + QStringLiteral("”"), {});
    done(std::nullopt);
}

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
        if (same->archivedAt) {
            editLink(id, [](SavedLink& link) { link.archivedAt.reset(); });
            if (!persist())
                throw AppError(unsavedMessage());
        }
        return *find(id);
    }

    if (folder && !folderNames().contains(*folder))
        throw AppError(QStringLiteral("No folder called ") + *folder + QStringLiteral(". Use list_folders."));

    SavedLink link = SavedLink::make(url, title && !title->isEmpty() ? *title : HostText::displayHost(url),
                                     folder.value_or(SavedLink::kInbox), m_clock.now());
    link.source = QStringLiteral("AI assistant");
    editLinks([&link](QList<SavedLink>& links) {
        links.prepend(link);
        return true;
    });
    const bool written = persist();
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
