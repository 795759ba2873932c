#pragma once

#include "store/LinkStore.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <random>

// Changes a library in the ways the application does, picked at random, so that whatever follows the store's
// change descriptions can be held against a copy made afresh: links saved at the front and imported at the
// end, edits of every field a view shows (folder, archive, read, pin, title, source, saving time), bulk edits,
// links removed, filing bursts heard with their write, and a change made by a follower while the store's
// signal is still being sent.
class RandomEdits
{
public:
    RandomEdits(LinkStore& store, const QDateTime& now, unsigned seed) : m_store(store), m_now(now), m_random(seed)
    {
        // A follower that changes the library while others have not heard the change yet.
        m_follower = QObject::connect(&store, &LinkStore::linksChanged, &store, [this] {
            if (m_nested <= 0)
                return;
            --m_nested;
            m_store.change([this](LibraryEdit& edit) { editOne(edit); });
        });
    }
    // The store can outlive the edits and keeps sending its signal.
    ~RandomEdits() { QObject::disconnect(m_follower); }
    RandomEdits(const RandomEdits&) = delete;
    RandomEdits& operator=(const RandomEdits&) = delete;

    // A library of `count` links, some archived, pinned, unread or in Inbox, a few saved at the same instant.
    static QList<SavedLink> library(int count, const QDateTime& now, unsigned seed)
    {
        std::mt19937 random(seed);
        QList<SavedLink> links;
        for (int i = 0; i < count; ++i)
            links.append(make(random, now, i));
        return links;
    }

    void run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            step();
    }

    void step()
    {
        switch (pick(10)) {
        case 0:
            m_store.change([this](LibraryEdit& edit) { edit.prepend(make(m_random, m_now, ++m_made)); });
            break;
        case 1: // an import
            m_store.change([this](LibraryEdit& edit) {
                edit.editAll([this](QList<SavedLink>& list) {
                    for (int n = 1 + pick(3); n > 0; --n)
                        list.append(make(m_random, m_now, ++m_made));
                    return true;
                });
            });
            break;
        case 2: // a bulk edit, with links saved between the edits
            m_store.change([this](LibraryEdit& edit) {
                for (int n = 2 + pick(4); n > 0; --n) {
                    if (pick(3) == 0)
                        edit.prepend(make(m_random, m_now, ++m_made));
                    else
                        editOne(edit);
                }
            });
            break;
        case 3:
            m_store.change([this](LibraryEdit& edit) {
                edit.editAll([this](QList<SavedLink>& list) {
                    if (list.isEmpty())
                        return false;
                    list.removeAt(pick(int(list.size())));
                    return true;
                });
            });
            break;
        case 4: // a filing burst, heard with its write
            for (int n = 1 + pick(4); n > 0; --n)
                m_store.changeSoon([this](LibraryEdit& edit) { editOne(edit); });
            m_store.flush();
            break;
        case 6: // a link saved while a filing burst waits for its write
            m_store.changeSoon([this](LibraryEdit& edit) { editOne(edit); });
            m_store.change([this](LibraryEdit& edit) { edit.prepend(make(m_random, m_now, ++m_made)); });
            break;
        case 5:
            m_nested = 1;
            m_store.change([this](LibraryEdit& edit) { editOne(edit); });
            break;
        default:
            m_store.change([this](LibraryEdit& edit) { editOne(edit); });
            break;
        }
    }

private:
    int pick(int below) { return int(m_random() % unsigned(below)); }

    static SavedLink make(std::mt19937& random, const QDateTime& now, int number)
    {
        static const QStringList kFolders = {"Inbox", "Dev", "Reading", "apple", "Zebra"};
        static const QStringList kWords = {"Rust", "über", "CAFÉ", "notes", "Straße", "async", "お知らせ"};
        const auto pick = [&random](int below) { return int(random() % unsigned(below)); };
        // Ten distinct times at most, so that links saved at the same instant are common.
        // A few sites, one written with "www.", so that what is kept per site is exercised too.
        static const QStringList kSites = {"example.com", "www.site.example", "other.example"};
        SavedLink link = SavedLink::make(
            QStringLiteral("https://%1/%2/%3").arg(kSites[number % kSites.size()], kWords[pick(7)]).arg(number),
            kWords[pick(7)] + QLatin1Char(' ') + kWords[pick(7)], kFolders[pick(5)],
            now.addSecs(-3600 * qint64(pick(10))));
        if (pick(5) == 0)
            link.archivedAt = now;
        if (pick(2) == 0)
            link.openedAt = now;
        if (pick(6) == 0)
            link.pin = pick(20);
        if (pick(3) == 0)
            link.source = pick(2) ? QStringLiteral("Firefox") : QStringLiteral("Chromium");
        if (pick(3) == 0)
            link.summary = QStringLiteral("A summary about ") + kWords[pick(7)];
        return link;
    }

    void editOne(LibraryEdit& edit)
    {
        const QList<SavedLink>& links = edit.links();
        if (links.isEmpty())
            return;
        const QUuid id = links.at(pick(int(links.size()))).id;
        const int field = pick(8);
        SavedLink fresh = make(m_random, m_now, ++m_made);
        edit.edit(id, [&](SavedLink& link) {
            switch (field) {
            case 0:
                link.folder = fresh.folder;
                break;
            case 1:
                link.archivedAt = link.archivedAt ? std::nullopt : std::optional<QDateTime>(m_now);
                break;
            case 2:
                link.openedAt = link.openedAt ? std::nullopt : std::optional<QDateTime>(m_now);
                break;
            case 3:
                link.pin = link.pin ? std::nullopt : std::optional<qint64>(pick(20));
                break;
            case 4:
                link.title = fresh.title;
                break;
            case 5:
                link.source = fresh.source;
                break;
            case 6:
                link.savedAt = fresh.savedAt;
                break;
            default:
                link.summary = fresh.summary;
                break;
            }
        });
    }

    LinkStore& m_store;
    QMetaObject::Connection m_follower;
    QDateTime m_now;
    std::mt19937 m_random;
    int m_made = 100'000;
    int m_nested = 0;
};
