#include "mcp/AgentSaves.h"

#include "base/AppError.h"
#include "store/FolderName.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "store/OutsideInput.h"
#include "store/ToastTexts.h"

namespace AgentSaves {

SavedLink saveFromAssistant(LinkStore& store, const QString& url, const std::optional<QString>& title,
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
    NewLinks::Options options;
    options.admit = [&store, &folder] {
        if (folder && !store.folderNames().contains(*folder))
            throw AppError(QStringLiteral("No folder called ") + *folder + QStringLiteral(". Use list_folders."));
    };
    const NewLinks::Outcome outcome = store.newLinks().save({.url = url,
                                                             .title = NewLink::titleOrHost(title, url),
                                                             .folder = folder,
                                                             .source = QStringLiteral("AI assistant")},
                                                            options);
    // A new link stays in the library and is written by the next successful write, but the agent must not
    // take it as stored.
    if (!outcome.written)
        throw AppError(store.unsavedMessage());
    if (outcome.kind == NewLinks::Outcome::Kind::Added)
        store.notice().show(QStringLiteral("brain-duotone"), ToastTexts::agentSaved(), {});
    return outcome.link;
}

} // namespace AgentSaves
