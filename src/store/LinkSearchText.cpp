#include "store/LinkSearchText.h"

#include "base/InParts.h"
#include "store/LinkChanges.h"
#include "store/StoreThreads.h"

#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>

namespace {

// Not in any UTF-8 text: it stands for a NUL character, so the zero byte can end the fields.
constexpr char kNulCharacter = char(0xFF);
constexpr int kFields = 4;

// One field, folded. Plain ASCII, most of every library, is folded here byte by byte; the rest code point by
// code point, as QString's case-insensitive search folds, an unpaired surrogate reading as the replacement
// character.
void appendFolded(QByteArray& out, QStringView text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; });
    if (ascii) {
        const qsizetype at = out.size();
        if (out.capacity() < at + text.size() + 1)
            out.reserve(2 * (at + text.size() + 1));
        out.resize(at + text.size());
        char* to = out.data() + at;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            *to++ = char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
        }
        return;
    }
    QString folded;
    folded.reserve(text.size());
    for (auto it = text.begin(); it != text.end();) {
        char32_t code = it->unicode();
        ++it;
        if (QChar::isHighSurrogate(code) && it != text.end() && it->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(char16_t(code), it->unicode());
            ++it;
        } else if (QChar::isSurrogate(code)) {
            code = QChar::ReplacementCharacter;
        }
        const char32_t lower = QChar::toCaseFolded(code);
        if (QChar::requiresSurrogates(lower)) {
            folded.append(QChar(QChar::highSurrogate(lower)));
            folded.append(QChar(QChar::lowSurrogate(lower)));
        } else {
            folded.append(QChar(char16_t(lower)));
        }
    }
    const qsizetype from = out.size();
    out.append(folded.toUtf8());
    std::replace(out.begin() + from, out.end(), '\0', kNulCharacter);
}

template <class Link> void appendLink(QByteArray& out, const Link& link)
{
    for (const QStringView field :
         {QStringView(link.title), QStringView(link.url), link.summary ? QStringView(*link.summary) : QStringView(),
          link.note ? QStringView(*link.note) : QStringView()}) {
        appendFolded(out, field);
        out.append('\0');
    }
}

template <class Link> qsizetype textSize(const Link& link)
{
    return link.title.size() + link.url.size() + (link.summary ? link.summary->size() : 0) +
           (link.note ? link.note->size() : 0) + kFields;
}

// Whether a match at `hit` within a link's text starting at `start` lies in one of its first `fields` fields.
bool inFields(const char* start, const char* hit, int fields)
{
    if (fields >= kFields)
        return true;
    const char* at = start;
    for (int passed = 0; passed < fields; ++passed) {
        const auto* end = static_cast<const char*>(memchr(at, '\0', size_t(hit - at)));
        if (!end)
            return true;
        at = end + 1;
    }
    return false;
}

// Where in the query the byte the block holds least often is: bytes by how common they are in titles and
// addresses, the most common first; any other byte (punctuation, UTF-8 beyond ASCII) is rarer than these.
qsizetype rarestByte(QByteArrayView query)
{
    static constexpr std::string_view kByUse = " etaoinsrhldcu/.mpwgfy-bv:k0123456789xjqz";
    qsizetype rarest = 0;
    size_t rarestRank = 0;
    for (qsizetype at = 0; at < query.size(); ++at) {
        const size_t rank = kByUse.find(query[at]);
        if (rank == std::string_view::npos)
            return at;
        if (rank > rarestRank) {
            rarest = at;
            rarestRank = rank;
        }
    }
    return rarest;
}

} // namespace

LinkSearchText::LinkSearchText(const QList<SavedLink>& links)
{
    make(links);
}

LinkSearchText::LinkSearchText(const std::vector<Texts>& links)
{
    make(links);
}

template <class Links> void LinkSearchText::make(const Links& links)
{
    qsizetype size = 0;
    for (const auto& link : links)
        size += textSize(link);
    m_text.reserve(size);
    m_starts.reserve(size_t(links.size()) + 1);
    for (const auto& link : links) {
        m_starts.push_back(m_text.size());
        appendLink(m_text, link);
    }
    m_starts.push_back(m_text.size());
}

namespace {

// A list of `count` links made from the one `previous` was made of (see the constructor that takes it); only
// the links added or edited are asked for, by position in the new list.
struct MadeFrom
{
    qsizetype count = 0;
    const LinkSearchText& previous;
    qsizetype addedFront = 0;
    qsizetype addedBack = 0;
    const std::set<qsizetype>& editedBefore;
    std::function<qsizetype(qsizetype position)> textSize;
    std::function<void(QByteArray& out, qsizetype position)> append;
};

template <class LinkAt>
MadeFrom madeFrom(qsizetype count, const LinkAt& linkAt, const LinkSearchText& previous, qsizetype addedFront,
                  qsizetype addedBack, const std::set<qsizetype>& editedBefore)
{
    return {count,
            previous,
            addedFront,
            addedBack,
            editedBefore,
            [&linkAt](qsizetype position) { return textSize(linkAt(position)); },
            [&linkAt](QByteArray& out, qsizetype position) { appendLink(out, linkAt(position)); }};
}

} // namespace

template <> void LinkSearchText::make<MadeFrom>(const MadeFrom& links)
{
    const LinkSearchText& previous = links.previous;
    const qsizetype kept = previous.size();
    const qsizetype count = links.count;
    Q_ASSERT(links.addedFront + kept + links.addedBack == count);
    qsizetype size = previous.m_text.size();
    for (qsizetype at = 0; at < links.addedFront; ++at)
        size += links.textSize(at);
    for (qsizetype at = count - links.addedBack; at < count; ++at)
        size += links.textSize(at);
    m_text.reserve(size + size / 16);
    m_starts.reserve(size_t(count) + 1);
    for (qsizetype at = 0; at < links.addedFront; ++at) {
        m_starts.push_back(m_text.size());
        links.append(m_text, at);
    }
    // The old texts are copied in runs between the edited links; each run's starts move by one amount.
    const std::set<qsizetype>& editedBefore = links.editedBefore;
    auto edited = editedBefore.lower_bound(0);
    for (qsizetype old = 0; old < kept;) {
        const qsizetype runEnd = edited == editedBefore.end() ? kept : std::min(*edited, kept);
        if (runEnd > old) {
            const qsizetype shift = m_text.size() - previous.m_starts[size_t(old)];
            for (qsizetype at = old; at < runEnd; ++at)
                m_starts.push_back(previous.m_starts[size_t(at)] + shift);
            const qsizetype from = previous.m_starts[size_t(old)];
            m_text.append(previous.m_text.constData() + from, previous.m_starts[size_t(runEnd)] - from);
            old = runEnd;
        }
        if (old < kept && edited != editedBefore.end() && *edited == old) {
            m_starts.push_back(m_text.size());
            links.append(m_text, links.addedFront + old);
            ++old;
            ++edited;
        }
    }
    for (qsizetype at = count - links.addedBack; at < count; ++at) {
        m_starts.push_back(m_text.size());
        links.append(m_text, at);
    }
    m_starts.push_back(m_text.size());
}

LinkSearchText::LinkSearchText(const QList<SavedLink>& links, const LinkSearchText& previous, qsizetype addedFront,
                               qsizetype addedBack, const std::set<qsizetype>& editedBefore)
{
    const auto linkAt = [&links](qsizetype position) -> const SavedLink& { return links.at(position); };
    make(madeFrom(links.size(), linkAt, previous, addedFront, addedBack, editedBefore));
}

QByteArray LinkSearchText::fold(const SavedLink& link)
{
    QByteArray out;
    out.reserve(textSize(link));
    appendLink(out, link);
    return out;
}

QByteArray LinkSearchText::foldQuery(QStringView query)
{
    QByteArray out;
    appendFolded(out, query);
    return out;
}

bool LinkSearchText::holds(QByteArrayView text, QByteArrayView query, Fields fields)
{
    if (query.isEmpty())
        return true;
    const qsizetype hit = text.indexOf(query);
    return hit >= 0 && inFields(text.data(), text.data() + hit, int(fields));
}

bool LinkSearchText::holds(const SavedLink& link, QByteArrayView query, Fields fields, QByteArray& scratch)
{
    if (query.isEmpty())
        return true;
    // A folded query holds no zero byte: a match in one field alone is a match in the table's text.
    const QStringView texts[kFields] = {QStringView(link.title), QStringView(link.url),
                                        link.summary ? QStringView(*link.summary) : QStringView(),
                                        link.note ? QStringView(*link.note) : QStringView()};
    for (int field = 0; field < int(fields); ++field) {
        // A code unit folds to three bytes at most.
        if (texts[field].size() * 3 < query.size())
            continue;
        scratch.resize(0);
        appendFolded(scratch, texts[field]);
        if (QByteArrayView(scratch).indexOf(query) >= 0)
            return true;
    }
    return false;
}

// The threads that help a search through a long list, with a table or without: not Qt's global pool, which the
// raster engine splits a large fill across and waits for, nor the store's, busy while the library that opened makes
// its table and order, which a key typed then must not wait for.
namespace {

QThreadPool& searchHelpers()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return made;
    }();
    return *pool;
}

} // namespace

namespace {

// The folded query as UTF-16, to be looked for in the links' own texts by QString's case-insensitive search,
// which folds as the table does; nothing when the two would differ: for a NUL character, which the table
// writes as a byte of its own, and for the replacement character, which the table writes for an unpaired
// surrogate.
std::optional<QString> queryToFindInPlace(QByteArrayView query)
{
    if (query.contains(kNulCharacter))
        return std::nullopt;
    QString needle = QString::fromUtf8(query);
    if (needle.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return needle;
}

bool holdsInPlace(const SavedLink& link, QStringView needle, LinkSearchText::Fields fields)
{
    const QStringView texts[kFields] = {QStringView(link.title), QStringView(link.url),
                                        link.summary ? QStringView(*link.summary) : QStringView(),
                                        link.note ? QStringView(*link.note) : QStringView()};
    for (int field = 0; field < int(fields); ++field) {
        if (texts[field].contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

std::vector<qsizetype> LinkSearchText::matchingUnfolded(const QList<SavedLink>& links,
                                                        const std::vector<qsizetype>& candidates, QByteArrayView query,
                                                        Fields fields, const std::function<bool()>& cancelled)
{
    // Looking in the texts as they are spares folding every one of them, most of all those beyond ASCII.
    const std::optional<QString> needle = query.isEmpty() ? std::nullopt : queryToFindInPlace(query);
    constexpr qsizetype kHelpedFrom = 8'192;
    constexpr qsizetype kLinksAPart = 2'048;
    const qsizetype count = qsizetype(candidates.size());
    const qsizetype parts = (count + kLinksAPart - 1) / kLinksAPart;
    std::vector<std::vector<qsizetype>> found(static_cast<size_t>(parts));
    std::atomic<bool> stopped{false};
    const auto part = [&](qsizetype from, qsizetype to) {
        const size_t first = size_t(from);
        const size_t last = size_t(to);
        if (stopped || (cancelled && cancelled())) {
            stopped = true;
            return;
        }
        QByteArray scratch;
        std::vector<qsizetype>& passed = found[size_t(from / kLinksAPart)];
        for (size_t at = first; at < last; ++at) {
            const qsizetype position = candidates[at];
            if (position >= links.size())
                continue;
            const SavedLink& link = links.at(position);
            if (needle ? holdsInPlace(link, *needle, fields) : holds(link, query, fields, scratch))
                passed.push_back(position);
        }
    };
    inParts(count, kLinksAPart, part, searchHelpers(), count >= kHelpedFrom ? QThread::idealThreadCount() - 1 : 0);
    if (stopped)
        return {};
    size_t total = 0;
    for (const std::vector<qsizetype>& one : found)
        total += one.size();
    std::vector<qsizetype> out;
    out.reserve(total);
    for (const std::vector<qsizetype>& one : found)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

QByteArrayView LinkSearchText::textOf(qsizetype position) const
{
    const size_t at = size_t(position);
    return QByteArrayView(m_text).sliced(m_starts[at], m_starts[at + 1] - m_starts[at]);
}

// Calls `each(position)` for every link holding the query, in order. The block is searched a few thousand links
// at a time (a match never spans two links), and `cancelled` is asked between them; false when it stopped.
template <class Each>
bool LinkSearchText::scan(QByteArrayView query, Fields fields, const std::function<bool()>& cancelled, Each each,
                          qsizetype first, qsizetype last) const
{
    constexpr qsizetype kLinksAtOnce = 4096;
    const qsizetype count = last < 0 ? size() : last;
    if (query.isEmpty()) {
        for (qsizetype at = first; at < count; ++at) {
            if (at % kLinksAtOnce == 0 && cancelled && cancelled())
                return false;
            each(at);
        }
        return true;
    }
    const char* const text = m_text.constData();
    // The query's rarest byte is looked for with memchr(), which runs through the block many bytes at a time
    // and starts at once however close the next match is; the query is compared whole where that byte is.
    const qsizetype anchor = rarestByte(query);
    const char anchorByte = query[anchor];
    const size_t length = size_t(query.size());
    const auto find = [&](const char* from, const char* end) {
        for (const char* at = from + anchor; at < end;) {
            const auto* hit = static_cast<const char*>(memchr(at, anchorByte, size_t(end - at)));
            if (!hit || hit - anchor + qsizetype(length) > end)
                return end;
            if (memcmp(hit - anchor, query.data(), length) == 0)
                return hit - anchor;
            at = hit + 1;
        }
        return end;
    };
    // The start of the link after the one a match is in; every start before it is at or before the match.
    auto next = m_starts.begin() + first + 1;
    const char* from = text + m_starts[size_t(first)];
    for (qsizetype chunk = first; chunk < count; chunk += kLinksAtOnce) {
        if (cancelled && cancelled())
            return false;
        const char* const end = text + m_starts[size_t(std::min(chunk + kLinksAtOnce, count))];
        for (;;) {
            const char* const hit = find(from, end);
            if (hit == end) {
                from = end;
                break;
            }
            const qsizetype at = hit - text;
            // Matches come in order, mostly within the next few links.
            for (int step = 0; step < 8 && *next <= at; ++step)
                ++next;
            if (*next <= at)
                next = std::upper_bound(next, m_starts.begin() + count + 1, at);
            const qsizetype position = qsizetype(next - m_starts.begin()) - 1;
            if (inFields(text + m_starts[size_t(position)], hit, int(fields)))
                each(position);
            from = text + *next;
        }
    }
    return true;
}

std::vector<char> LinkSearchText::marks(QByteArrayView query, Fields fields,
                                        const std::function<bool()>& cancelled) const
{
    // A large table is searched in parts, here and on the helpers' free threads.
    constexpr qsizetype kHelpedFrom = 16'384;
    constexpr qsizetype kLinksAPart = 4'096;
    const qsizetype count = size();
    std::vector<char> marked(size_t(count), char(0));
    std::atomic<bool> stopped{false};
    const auto part = [&](qsizetype first, qsizetype last) {
        const auto mark = [&marked](qsizetype position) { marked[size_t(position)] = 1; };
        if (stopped || !scan(query, fields, cancelled, mark, first, last))
            stopped = true;
    };
    inParts(count, kLinksAPart, part, searchHelpers(), count >= kHelpedFrom ? QThread::idealThreadCount() - 1 : 0);
    if (stopped)
        marked.clear();
    return marked;
}

std::vector<qsizetype> LinkSearchText::matching(QByteArrayView query, Fields fields) const
{
    std::vector<qsizetype> found;
    scan(
        query, fields, {}, [&found](qsizetype position) { found.push_back(position); }, 0, -1);
    return found;
}

// The table being made of the list as prepare() saw it: by a pool thread, or by the first caller of table()
// when no thread has begun it yet.
struct LinkSearchText::Follower::Build
{
    // Links a part of the texts' copy holds: the thread that edits the list next may have to take a few.
    static constexpr qsizetype kLinksAPart = 16'384;

    // For a first table: the list as it was, shared until its texts are taken (see takeTexts()), then the texts
    // the table is made of. A share of the list held while the table is made would make the store's next edit
    // meanwhile copy every link.
    QList<SavedLink> list;
    std::vector<Texts> texts;
    // For a table made from the one before: that table, what changed since, and for the same reason the texts
    // of only the links added or edited, by position in a list of `count` links, in order.
    std::shared_ptr<const LinkSearchText> previous;
    qsizetype count = 0;
    std::vector<std::pair<qsizetype, Texts>> changed;
    qsizetype front = 0;
    qsizetype back = 0;
    std::set<qsizetype> edited;
    std::mutex mutex;
    std::condition_variable made;
    bool begun = false;
    std::shared_ptr<const LinkSearchText> table;
    // The copy of the list's texts, in parts taken by whoever comes: the thread making the table, or the one
    // that is about to edit the list. Under the mutex: whether the texts have room yet, the parts done, and
    // whether the list is let go.
    std::atomic<qsizetype> nextPart{0};
    qsizetype parts = 0;
    qsizetype partsDone = 0;
    qsizetype listSize = 0;
    bool sized = false;
    bool listGone = true;

    // A build that takes the texts of `links` first.
    explicit Build(const QList<SavedLink>& links = {})
        : list(links), parts((links.size() + kLinksAPart - 1) / kLinksAPart), listSize(links.size()),
          listGone(links.isEmpty())
    {}

    bool isMade()
    {
        std::lock_guard lock(mutex);
        return table != nullptr;
    }

    // Copies the texts of the parts no one has taken, then waits for those others are copying; the list is let
    // go once all are done. Cheap once it is.
    void takeTexts()
    {
        {
            std::lock_guard lock(mutex);
            if (listGone)
                return;
            if (!sized) {
                texts.resize(size_t(listSize));
                sized = true;
            }
        }
        for (qsizetype part = nextPart++; part < parts; part = nextPart++) {
            const qsizetype last = std::min(listSize, (part + 1) * kLinksAPart);
            for (qsizetype at = part * kLinksAPart; at < last; ++at) {
                const SavedLink& link = list.at(at);
                texts[size_t(at)] = {link.title, link.url, link.summary, link.note};
            }
            std::lock_guard lock(mutex);
            if (++partsDone == parts) {
                list = {};
                listGone = true;
                made.notify_all();
            }
        }
        std::unique_lock lock(mutex);
        made.wait(lock, [this] { return listGone; });
    }

    void run()
    {
        {
            std::lock_guard lock(mutex);
            if (begun)
                return;
            begun = true;
        }
        takeTexts();
        std::shared_ptr<const LinkSearchText> done;
        if (previous) {
            const auto linkAt = [this](qsizetype position) -> const Texts& {
                return std::lower_bound(changed.cbegin(), changed.cend(), position,
                                        [](const auto& one, qsizetype at) { return one.first < at; })
                    ->second;
            };
            auto next = std::make_shared<LinkSearchText>();
            next->make(madeFrom(count, linkAt, *previous, front, back, edited));
            done = std::move(next);
        } else {
            done = std::make_shared<const LinkSearchText>(texts);
        }
        std::lock_guard lock(mutex);
        table = std::move(done);
        // Given back now, not when the build is next looked at: that may be long after.
        std::vector<Texts>().swap(texts);
        std::vector<std::pair<qsizetype, Texts>>().swap(changed);
        previous.reset();
        made.notify_all();
    }
    std::shared_ptr<const LinkSearchText> wait()
    {
        run();
        std::unique_lock lock(mutex);
        made.wait(lock, [this] { return table != nullptr; });
        return table;
    }
};

LinkSearchText::Follower::Follower(Start start) : m_start(std::move(start))
{
    if (!m_start)
        m_start = [](std::function<void()> task) { StoreThreads::pool().start(std::move(task)); };
}

void LinkSearchText::Follower::prepare(const QList<SavedLink>& links)
{
    if (m_table || m_build)
        return;
    begin(links);
}

void LinkSearchText::Follower::begin(const QList<SavedLink>& links)
{
    // The table is of the list as it is now, whatever the store's list becomes meanwhile; the changes heard until
    // it is taken over are applied to it then. Its thread takes the list's texts first (see letGo()).
    auto build = std::make_shared<Build>(links);
    m_build = build;
    m_buildSize = links.size();
    m_start([build] { build->run(); });
}

void LinkSearchText::Follower::letGo()
{
    if (m_build)
        m_build->takeTexts();
}

std::shared_ptr<const LinkSearchText> LinkSearchText::Follower::table(const QList<SavedLink>& links)
{
    if (const std::shared_ptr<Build> build = std::exchange(m_build, {}))
        m_table = build->wait();
    if (!m_table) {
        m_table = std::make_shared<const LinkSearchText>(links);
    } else if (m_pending) {
        m_table = std::make_shared<const LinkSearchText>(links, *m_table, m_front, m_back, m_edited);
    }
    m_pending = false;
    m_front = m_back = 0;
    m_edited.clear();
    return m_table;
}

std::shared_ptr<const LinkSearchText> LinkSearchText::Follower::tableIfMade(const QList<SavedLink>& links)
{
    if (m_build && !m_build->isMade())
        return {};
    if (!m_table && !m_build) {
        // Nothing made yet: a library is not held twice, its links and their folded texts, until a search needs
        // the table.
        begin(links);
        return {};
    }
    if (const std::shared_ptr<Build> build = std::exchange(m_build, {}))
        m_table = build->wait();
    if (!m_pending)
        return m_table;
    // The list changed since: the next table is made from the last one off this thread, as prepare() makes the
    // first, and changes heard meanwhile are taken in once it is there.
    auto build = std::make_shared<Build>();
    build->previous = m_table;
    build->count = links.size();
    build->front = std::exchange(m_front, 0);
    build->back = std::exchange(m_back, 0);
    build->edited = std::exchange(m_edited, {});
    const auto take = [&build, &links](qsizetype at) {
        const SavedLink& link = links.at(at);
        build->changed.push_back({at, {link.title, link.url, link.summary, link.note}});
    };
    build->changed.reserve(size_t(build->front + build->back) + build->edited.size());
    for (qsizetype at = 0; at < build->front; ++at)
        take(at);
    for (const qsizetype old : build->edited)
        take(build->front + old);
    for (qsizetype at = links.size() - build->back; at < links.size(); ++at)
        take(at);
    m_pending = false;
    m_build = build;
    m_buildSize = links.size();
    m_start([build] { build->run(); });
    return {};
}

void LinkSearchText::Follower::follow(const LinkChanges& changes)
{
    if ((!m_table && !m_build) || changes.isEmpty())
        return;
    if (changes.whole()) {
        // A table being made is of a list that is gone: it is left to finish unseen.
        m_build.reset();
        m_table.reset();
        m_pending = false;
        m_front = m_back = 0;
        m_edited.clear();
        return;
    }
    m_pending = true;
    m_front += changes.addedFront();
    m_back += changes.addedBack();
    const qsizetype kept = m_build ? m_buildSize : m_table->size();
    for (const LinkChanges::Edited& edited : changes.edited()) {
        const qsizetype old = edited.position - m_front;
        if (old >= 0 && old < kept)
            m_edited.insert(old);
    }
}
