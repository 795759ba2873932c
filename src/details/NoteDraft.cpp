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
}

void NoteDraft::edit(const QString& text)
{
    if (!m_link || text == m_text)
        return;
    m_text = text;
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
    if (!m_link)
        return;
    const SavedLink* link = m_store.find(*m_link);
    // A link deleted meanwhile keeps no note; the comparison is with the stored note now, so loading a
    // link's note never writes it back.
    if (!link || link->note.value_or(QString()) == m_text)
        return;
    m_store.edits().setNote(*link, m_text);
}
