#include "capture/PageSearch.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <utility>

namespace PageSearch {

std::vector<Page> showingPages(const AccessibleNode& window)
{
    struct Entry
    {
        std::unique_ptr<AccessibleNode> owned; // empty for the window, which the caller owns
        int depth;
    };
    std::vector<Page> pages;
    std::deque<Entry> queue;
    queue.push_back({nullptr, 0});
    int examined = 0;
    while (!queue.empty() && examined < kMaxExamined) {
        Entry entry = std::move(queue.front());
        queue.pop_front();
        ++examined;
        const AccessibleNode& node = entry.owned ? *entry.owned : window;
        if (node.isWebArea()) {
            // A hidden page is a background tab, and the frames inside a page are part of it.
            if (node.isShowing())
                pages.push_back({node.address().value_or(QString()), node.name()});
            continue;
        }
        if (entry.depth < kMaxDepth) {
            for (auto& child : node.children())
                queue.push_back({std::move(child), entry.depth + 1});
        }
    }
    return pages;
}

namespace {

// Firefox cuts its window's title at 256 characters; Chromium keeps it whole.
constexpr qsizetype kCutWindowTitle = 255;

// A page that does not name itself yet (its tree only just built, or named by its address while it loads) while
// the window's title gives one that may have been cut short: the page's own, whole, is waited for, or one press
// would save a cut title and the next the whole one.
bool awaitsOwnTitle(const Page& page, const QString& windowTitle, const QStringList& browserNames)
{
    if (!page.title.isEmpty() && page.title != page.address)
        return false;
    return titleFromWindow(windowTitle, page.address, browserNames).value_or(QString()).size() >= kCutWindowTitle;
}

} // namespace

std::optional<Tab> readTab(const AccessibleNode& window, const Pause& pause, const QStringList& browserNames)
{
    std::vector<Page> pages;
    QString windowTitle;
    for (int attempt = 1;; ++attempt) {
        pages = showingPages(window);
        windowTitle = window.name();
        const bool settled = pages.size() == 1 && !awaitsOwnTitle(pages.front(), windowTitle, browserNames);
        if (settled || attempt >= kAttempts)
            break;
        pause(kRetryDelay);
    }
    if (pages.empty())
        return std::nullopt;
    const Page* page = &pages.front();
    if (pages.size() > 1) {
        // The window's title begins with the page's, or, cut short by the browser, the page's with the window's.
        const QString fromWindow = titleFromWindow(windowTitle, QString(), browserNames).value_or(QString());
        const auto named = std::find_if(pages.cbegin(), pages.cend(), [&](const Page& candidate) {
            return !candidate.title.isEmpty() &&
                   (windowTitle.startsWith(candidate.title) ||
                    (fromWindow.size() >= kCutWindowTitle && candidate.title.startsWith(fromWindow)));
        });
        if (named != pages.cend())
            page = &*named;
    }
    QString title = page->title;
    if (title.isEmpty() || title == page->address)
        title = titleFromWindow(windowTitle, page->address, browserNames).value_or(QString());
    return Tab::make(page->address, title);
}

std::optional<QString> titleFromWindow(const QString& windowTitle, const QString& address,
                                       const QStringList& browserNames)
{
    qsizetype cut = -1;
    qsizetype separatorLength = 0;
    for (const QString& separator : {QStringLiteral(" \u2014 "), QStringLiteral(" - ")}) {
        const qsizetype at = windowTitle.lastIndexOf(separator);
        if (at > cut) {
            cut = at;
            separatorLength = separator.size();
        }
    }
    if (cut <= 0)
        return std::nullopt;
    const QString browserPart = windowTitle.mid(cut + separatorLength);
    const bool namesBrowser = std::any_of(browserNames.cbegin(), browserNames.cend(), [&](const QString& name) {
        return !name.isEmpty() && browserPart.contains(name);
    });
    const QString title = windowTitle.left(cut).trimmed();
    if (!namesBrowser || title.isEmpty())
        return std::nullopt;
    // An untitled page is shown by its address, with or without the scheme.
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    const QString bare = schemeEnd < 0 ? address : address.mid(schemeEnd + 3);
    for (const QString& shown : {address, bare}) {
        if (title == shown || title + QLatin1Char('/') == shown)
            return std::nullopt;
    }
    return title;
}

namespace {

// A window and the front window are one when they cover the same place, give or take a rounding pixel.
bool samePlace(const QRect& a, const QRect& b)
{
    constexpr int kSlack = 2;
    return !a.isEmpty() && !b.isEmpty() && std::abs(a.left() - b.left()) <= kSlack &&
           std::abs(a.top() - b.top()) <= kSlack && std::abs(a.right() - b.right()) <= kSlack &&
           std::abs(a.bottom() - b.bottom()) <= kSlack;
}

} // namespace

std::optional<std::size_t> pickFrame(const std::vector<Frame>& frames, const FrontFrame& front)
{
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (samePlace(frames[i].extents, front.geometry))
            candidates.push_back(i);
    }
    const bool placed = !candidates.empty();
    if (!placed) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            candidates.push_back(i);
    }
    std::optional<std::size_t> named;
    std::optional<std::size_t> active;
    for (const std::size_t i : candidates) {
        const bool nameMatches = !front.title.isEmpty() && frames[i].name == front.title;
        if (nameMatches && (!named || (frames[i].active && !frames[*named].active)))
            named = i;
        if (frames[i].active && !active)
            active = i;
    }
    if (named)
        return named;
    if (active)
        return active;
    return placed ? std::optional(candidates.front()) : std::nullopt;
}

bool frontUnclear(const std::vector<Frame>& frames, const FrontFrame& front)
{
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (samePlace(frames[i].extents, front.geometry))
            candidates.push_back(i);
    }
    if (candidates.empty()) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            candidates.push_back(i);
    }
    int alike = 0;
    int active = 0;
    for (const std::size_t i : candidates) {
        if (!front.title.isEmpty() && frames[i].name != front.title)
            continue;
        ++alike;
        if (frames[i].active)
            ++active;
    }
    return alike >= 2 && active != 1;
}

} // namespace PageSearch
