#pragma once

#include "linkactions/Pasteboard.h"
#include "navigation/LibraryNav.h"
#include "support/FakeWorkspace.h"
#include "support/RecordingNotice.h"
#include "support/StoreHarness.h"

#include <QStringList>
#include <memory>

class RecordingPasteboard final : public Pasteboard
{
public:
    void setPlainText(const QString& text) override { texts << text; }
    QStringList texts;
};

// A store in a private folder with links titled by one letter each, the navigation it steers and the
// clipboard and notices of the link actions.
struct LinksFixture
{
    StoreHarness h;
    FakeWorkspace workspace;
    LibraryNav nav;
    RecordingPasteboard pasteboard;
    RecordingNotice notice;

    LinkStore& open(const QList<SavedLink>& links)
    {
        h.writeLinks(links);
        h.store = std::make_unique<LinkStore>(h.services());
        h.follow(*h.store);
        h.store->start();
        workspace.follow(*h.store);
        nav.follow(*h.store);
        return *h.store;
    }
    LinkStore& store() { return *h.store; }

    // A link titled `letter` at https://<letter>.example/, saved `ageMinutes` before now.
    SavedLink link(const QString& letter, const QString& folder = QStringLiteral("Dev"), int ageMinutes = 60) const
    {
        SavedLink l = SavedLink::make(QStringLiteral("https://%1.example/").arg(letter.toLower()), letter, folder,
                                      h.clock.now().addSecs(-60 * ageMinutes));
        l.updatedAt = l.savedAt;
        return l;
    }
    const SavedLink& byTitle(const QString& title) const
    {
        for (const SavedLink& l : h.store->links()) {
            if (l.title == title)
                return l;
        }
        qFatal("no link titled %s", qPrintable(title));
    }
    QUuid id(QChar letter) const { return byTitle(QString(letter)).id; }
    QString letter(const std::optional<QUuid>& id) const
    {
        if (!id)
            return QStringLiteral("-");
        const SavedLink* found = h.store->find(*id);
        return found ? found->title : QStringLiteral("?");
    }
    // The titles of the stored links for which `test` holds, in library order.
    template <class Test> QString titlesWhere(Test test) const
    {
        QString out;
        for (const SavedLink& l : h.store->links()) {
            if (test(l))
                out += l.title;
        }
        return out;
    }
    QList<SavedLink> listOf(const QString& letters) const
    {
        QList<SavedLink> out;
        for (QChar c : letters)
            out << byTitle(QString(c));
        return out;
    }
};
