#include "capture/PageSearch.h"

#include <algorithm>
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

std::optional<Tab> readTab(const AccessibleNode& window, const Pause& pause)
{
    std::vector<Page> pages = showingPages(window);
    for (int attempt = 1; pages.size() != 1 && attempt < kAttempts; ++attempt) {
        pause(kRetryDelay);
        pages = showingPages(window);
    }
    if (pages.empty())
        return std::nullopt;
    const Page* page = &pages.front();
    if (pages.size() > 1) {
        const QString windowTitle = window.name();
        const auto named = std::find_if(pages.cbegin(), pages.cend(), [&windowTitle](const Page& candidate) {
            return !candidate.title.isEmpty() && windowTitle.startsWith(candidate.title);
        });
        if (named != pages.cend())
            page = &*named;
    }
    return Tab::make(page->address, page->title);
}

std::optional<std::size_t> pickFrame(const std::vector<Frame>& frames, const QString& frontTitle)
{
    std::optional<std::size_t> named;
    std::optional<std::size_t> active;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const bool nameMatches = !frontTitle.isEmpty() && frames[i].name == frontTitle;
        if (nameMatches && (!named || (frames[i].active && !frames[*named].active)))
            named = i;
        if (frames[i].active && !active)
            active = i;
    }
    return named ? named : active;
}

} // namespace PageSearch
