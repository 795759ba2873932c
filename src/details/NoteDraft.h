#pragma once

#include "base/Scheduler.h"
#include "store/SavedLink.h"

#include <QString>
#include <QUuid>
#include <chrono>
#include <optional>

class LinkStore;

// The note being typed in the inspector. Each edit is handed to the store once typing pauses, so a
// keystroke never waits for a whole-library write; switching links, losing focus, closing and quitting hand
// it over at once (flush()), so nothing typed is lost. The text is never replaced by a store change to the
// same link: only showing another link loads its note. Main thread only.
class NoteDraft
{
public:
    static constexpr std::chrono::milliseconds kPause{400};

    NoteDraft(LinkStore& store, Scheduler& scheduler);
    // Hands over what is still waiting.
    ~NoteDraft();
    NoteDraft(const NoteDraft&) = delete;
    NoteDraft& operator=(const NoteDraft&) = delete;

    // Shows `link`'s note. Another link than the one shown hands over the text typed so far first, then
    // loads the new link's note ("" for none); the same link keeps the text as typed.
    void show(const SavedLink& link);
    const std::optional<QUuid>& link() const { return m_link; }
    const QString& text() const { return m_text; }

    // The text typed now; the store gets it when typing pauses.
    void edit(const QString& text);
    // Hands what was typed since the last hand-over to the store now, when it differs from the stored note (an
    // empty text removes it); a note only loaded is never written back.
    void flush();
    bool pending() const { return m_pending != 0; }

private:
    LinkStore& m_store;
    Scheduler& m_scheduler;
    std::optional<QUuid> m_link;
    QString m_text;
    bool m_typed = false; // typed since the last hand-over
    Scheduler::Id m_pending = 0;
};
