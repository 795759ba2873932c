#pragma once

#include "store/LibraryCodec.h"
#include "store/SavedLink.h"

#include <QDateTime>
#include <QList>
#include <QSaveFile>
#include <QStringList>
#include <random>

// A library of `count` made-up links as people keep them (the first `inbox` of them in Inbox, the rest in a few
// folders), the same on every run: words of several scripts, most links summarised, half of them opened.
inline QList<SavedLink> madeUpLibrary(int count, int inbox)
{
    static const QStringList kWords = {"rust", "async",  "design", "über",   "systems",  "notes", "guide",
                                       "café", "memory", "kernel", "typing", "お知らせ", "build", "review"};
    static const QStringList kHosts = {"github.com", "news.ycombinator.com",  "www.nytimes.com",
                                       "arxiv.org",  "developer.mozilla.org", "www.youtube.com"};
    static const QStringList kFolders = {"Dev", "Reading", "Research", "Travel", "Design"};
    std::mt19937 random(42);
    auto pick = [&](const QStringList& from) { return from[int(random() % from.size())]; };
    auto words = [&](int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out.append(pick(kWords));
        return out.join(QLatin1Char(' '));
    };
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    QList<SavedLink> links;
    links.reserve(count);
    for (int i = 0; i < count; ++i) {
        SavedLink link = SavedLink::make(
            QStringLiteral("https://%1/%2/%3").arg(pick(kHosts), words(3).replace(' ', '-')).arg(i), words(8),
            i < inbox ? SavedLink::kInbox : pick(kFolders), start.addSecs(qint64(count - i) * 600));
        link.source = QStringLiteral("Firefox");
        if (random() % 10 < 7)
            link.summary = words(22) + QLatin1Char('.');
        if (random() % 2)
            link.openedAt = link.savedAt.addSecs(3600);
        link.updatedAt = link.savedAt;
        links.append(link);
    }
    return links;
}

inline void durableWrite(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
}

// Writes madeUpLibrary(count, inbox) to `dataDir` as links.json, answering its bytes.
inline QByteArray writeMadeUpLibrary(const QString& dataDir, int count, int inbox)
{
    QByteArray file = LibraryCodec::encodeLinks(madeUpLibrary(count, inbox));
    durableWrite(dataDir + QStringLiteral("/links.json"), file);
    return file;
}
