#pragma once

#include "store/SavedLink.h"

#include <QString>
#include <optional>

class LinkStore;

// Links AI agents save through the agent server. Main thread only.
namespace AgentSaves {

// Saves an address for an AI agent, stored as given, into `folder` (an existing folder) or Inbox to be filed. An
// address already saved answers that link, brought back from the Archive, whatever the other arguments say.
// Throws AppError for an address that is not http(s) and for an unknown folder, before changing anything, and
// for a change that could not be written.
SavedLink saveFromAssistant(LinkStore& store, const QString& url, const std::optional<QString>& title = std::nullopt,
                            const std::optional<QString>& folder = std::nullopt);

} // namespace AgentSaves
