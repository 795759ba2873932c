#pragma once

#include "previews/Previews.h"

#include <QStringList>
#include <deque>

// A preview source that fetches nothing: it remembers the addresses asked for, and title requests wait until
// the test answers them, oldest first.
class FakePreviewSource final : public Previews::Source
{
public:
    using TitleDone = std::function<void(std::optional<QString>)>;

    void fetch(const QString& address, QObject*, std::function<void(Previews::Outcome)>) override
    {
        fetched << address;
    }
    void title(const QString& address, QObject*, TitleDone done) override
    {
        titled << address;
        m_titles.push_back(std::move(done));
    }

    int pendingTitles() const { return int(m_titles.size()); }
    // Answers the oldest waiting title request. Returns false when none is waiting.
    bool answerTitle(std::optional<QString> title)
    {
        if (m_titles.empty())
            return false;
        TitleDone done = std::move(m_titles.front());
        m_titles.pop_front();
        done(std::move(title));
        return true;
    }

    QStringList fetched; // preview fetches, in order
    QStringList titled;  // title requests, in order

private:
    std::deque<TitleDone> m_titles;
};
