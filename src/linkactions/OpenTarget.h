#pragma once

#include <QString>
#include <functional>
#include <optional>

class Defaults;
struct SavedLink;

// What opening a link really opens, for the texts that name it ("Open in Firefox", "Open in Browser"): the
// browser the link came from while links open in their source and that browser is installed here, else the
// default browser. A link saved by an AI assistant, or from a browser since removed, opens in the default
// browser and is said to. Main thread only.
namespace OpenTarget {

// Whether the desktop can open addresses in the application with this bundle identifier.
using Opens = std::function<bool(const QString& appId)>;
// Installs what the answer depends on, for the application's lifetime; until then every link names its
// source as where it opens.
void install(const Defaults& defaults, Opens opens);
void uninstall();
// The name of the browser `link` opens in; none for the default browser.
std::optional<QString> browser(const SavedLink& link);

} // namespace OpenTarget
