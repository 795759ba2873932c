#include "details/NoteDraft.h"

#include "store/LinkEdits.h"
#include "store/LinkStore.h"

NoteDraft::NoteDraft(LinkStore& store, Scheduler& scheduler) : m_store(store), m_scheduler(scheduler) {}

NoteDraft::~NoteDraft()
{
    flush();
}

void NoteDraft::show(const SavedLink& link)
{
    if (m_link == link.id)
        return;
    flush();
    m_link = link.id;
    m_text = link.note.value_or(QString());
    m_typed = false;
}

void NoteDraft::edit(const QString& text)
{
    if (!m_link || text == m_text)
        return;
    m_text = text;
    m_typed = true;
    if (m_pending)
        m_scheduler.cancel(m_pending);
    m_pending = m_scheduler.after(kPause, [this] {
        m_pending = 0;
        flush();
    });
}

void NoteDraft::flush()
{
    if (m_pending) {
        m_scheduler.cancel(m_pending);
        m_pending = 0;
    }
    // Only typing is handed over: a note loaded and left alone never goes back, so a change made elsewhere
    // meanwhile (an agent's note) is not undone by the text shown before it.
    if (!m_link || !m_typed)
        return;
    m_typed = false;
    const SavedLink* link = m_store.find(*m_link);
    // A link deleted meanwhile keeps no note.
    if (!link || link->note.value_or(QString()) == m_text)
        return;
    m_store.edits().setNote(*link, m_text);
}
