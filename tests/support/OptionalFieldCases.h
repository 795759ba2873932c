#pragma once

#include "store/SavedLink.h"

#include <QJsonObject>
#include <QList>
#include <QTest>
#include <functional>
#include <limits>

// The values of a link's optional fields that a compact form of them could lose or mix up: an absent text
// against an empty one, an absent date against a set one, an absent pin against pin 0 and the extreme pins,
// noFit absent against false against true. Each row is one link, every other optional field absent.
namespace OptionalFieldCases {

struct Case
{
    const char* name;
    std::function<void(SavedLink&)> set;
    QStringList written; // the optional members the link writes, in name order
};

inline const QList<Case>& cases()
{
    static const QDateTime at = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC);
    static const QList<Case> all{
        {"all absent", [](SavedLink&) {}, {}},
        {"note empty", [](SavedLink& l) { l.note = QStringLiteral(""); }, {"note"}},
        {"note null text", [](SavedLink& l) { l.note = QString(); }, {"note"}},
        {"note", [](SavedLink& l) { l.note = QStringLiteral("n"); }, {"note"}},
        {"summary empty", [](SavedLink& l) { l.summary = QStringLiteral(""); }, {"summary"}},
        {"source and sourceID empty",
         [](SavedLink& l) {
             l.source = QStringLiteral("");
             l.sourceID = QStringLiteral("");
         },
         {"source", "sourceID"}},
        {"opened", [](SavedLink& l) { l.openedAt = at; }, {"openedAt"}},
        {"archived and updated",
         [](SavedLink& l) {
             l.archivedAt = at.addSecs(1);
             l.updatedAt = at.addSecs(2);
         },
         {"archivedAt", "updatedAt"}},
        {"pin 0", [](SavedLink& l) { l.pin = 0; }, {"pin"}},
        {"pin smallest", [](SavedLink& l) { l.pin = std::numeric_limits<qint64>::min(); }, {"pin"}},
        {"pin largest", [](SavedLink& l) { l.pin = std::numeric_limits<qint64>::max(); }, {"pin"}},
        {"noFit false", [](SavedLink& l) { l.noFit = false; }, {"noFit"}},
        {"noFit true", [](SavedLink& l) { l.noFit = true; }, {"noFit"}},
        {"every optional empty, zero or false",
         [](SavedLink& l) {
             l.note = QStringLiteral("");
             l.source = QStringLiteral("");
             l.sourceID = QStringLiteral("");
             l.summary = QStringLiteral("");
             l.pin = 0;
             l.noFit = false;
         },
         {"noFit", "note", "pin", "source", "sourceID", "summary"}},
        {"a set field cleared again",
         [](SavedLink& l) {
             l.note = QStringLiteral("n");
             l.note = std::nullopt;
             l.pin = 4;
             l.pin.reset();
             l.openedAt = at;
             l.openedAt = std::nullopt;
         },
         {}},
    };
    return all;
}

// One row per case, in a column "row".
inline void addRows()
{
    QTest::addColumn<int>("row");
    for (qsizetype i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << int(i);
}

// The link of row `row`, with `id` as its id so that runs compare.
inline SavedLink link(int row, const QUuid& id = QUuid::fromString(u"0F8FAD5B-D9CB-469F-A165-70867728950E"))
{
    SavedLink made = SavedLink::make(QStringLiteral("https://a.example/x"), QStringLiteral("A"), QStringLiteral("Dev"),
                                     QDateTime::fromSecsSinceEpoch(1769850000, Qt::UTC));
    made.id = id;
    cases().at(row).set(made);
    return made;
}

// The optional members `link` writes, in name order: which optional fields it holds, told apart without the
// link's own equality.
inline QStringList written(const SavedLink& link)
{
    QStringList keys = link.toJson().keys();
    for (const char* required : {"id", "url", "title", "folder", "savedAt"})
        keys.removeOne(QLatin1String(required));
    return keys;
}

// Checks that `back`, what a round trip gave for the link of `row`, holds exactly what the link holds.
inline void verifySame(const SavedLink& back, int row)
{
    const SavedLink original = link(row);
    QCOMPARE(written(original), cases().at(row).written);
    QCOMPARE(written(back), cases().at(row).written);
    QCOMPARE(back.toJson(), original.toJson());
    QCOMPARE(back, original);
}

} // namespace OptionalFieldCases
