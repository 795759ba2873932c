#pragma once

#include <QUrl>
#include <optional>

// Which navigations the viewer lets its web page make, which addresses it hands to the desktop, and how a
// main-frame navigation changes reader mode. A pure function of the navigation and the two reader flags.
namespace NavigationPolicy {

enum class Kind
{
    LinkClicked,
    Typed,
    FormSubmitted,
    BackForward,
    Reload,
    Redirect,
    Other
};

struct Decision
{
    bool accept = true;
    // An address to give to the desktop's default handler (only for a clicked link).
    std::optional<QUrl> handOver;
    // For a main-frame navigation: whether the page's own scripts may run.
    std::optional<bool> pageScripts;
    bool loadingReader = false;
    bool reader = false;
};

Decision decide(const QUrl& url, Kind kind, bool mainFrame, bool loadingReader, bool reader);

} // namespace NavigationPolicy
