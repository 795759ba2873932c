#pragma once

#include "store/SavedLink.h"

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>

// Titles and addresses made of everyday words, for the search benchmarks.
namespace BenchWords {

inline const char* const kWords[] = {"rust",   "design", "compiler", "garden", "recipe",  "typography", "kernel",
                                     "travel", "budget", "camera",   "guitar", "physics", "startup",    "python",
                                     "Berlin", "coffee", "history",  "chess",  "vinyl",   "marathon",   "ocean"};
inline const char* const kFolders[] = {"Inbox", "Dev", "Design", "Reading", "News", "Video"};
// The query after each key while typing "guitar".
inline const char* const kQueries[] = {"g", "gu", "gui", "guit", "guita", "guitar"};

inline QString words(QRandomGenerator& random, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString::fromLatin1(kWords[random.bounded(int(std::size(kWords)))]));
    return out.join(u' ');
}

// `count` links of six-word titles and addresses with two words in them, in six folders, mostly newest first
// as plucks arrive, with imports mixed in.
inline QList<SavedLink> library(int count)
{
    QRandomGenerator random(7);
    QList<SavedLink> links;
    links.reserve(count);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QString url = QStringLiteral("https://www.site%1.example/%2/page-%3")
                                .arg(i % 997)
                                .arg(words(random, 2).replace(u' ', u'-'))
                                .arg(i);
        const QDateTime saved = start.addSecs(i % 50 == 0 ? random.bounded(count) : count - i);
        links.append(SavedLink::make(url, words(random, 6), QString::fromLatin1(kFolders[i % 6]), saved));
    }
    return links;
}

} // namespace BenchWords
