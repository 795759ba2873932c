#include "filing/FilingDispatch.h"

#include "base/Graphemes.h"
#include "base/Prefs.h"
#include "filing/FilingRules.h"
#include "store/LinkStore.h"
#include "store/Notice.h"

#include <QPointer>
#include <QTimer>

struct FilingDispatch::Run
{
    QPointer<LinkStore> store;
    QList<SavedLink> batch; // the links as they were when the batch was made
    bool allowNew = false;
    qsizetype next = 0;
};

FilingDispatch::FilingDispatch(const Sorter::Services& services, const Defaults& defaults, QObject* parent)
    : FilingDispatch(
          [services, &defaults](const Tab& tab, const Sorter::Context& context,
                                std::function<void(Sorter::Answer)> done) {
              Sorter::folder(tab, context, services, Prefs::aiSorting(defaults), std::move(done));
          },
          services, parent)
{}

FilingDispatch::FilingDispatch(Decide decide, const Sorter::Services& services, QObject* parent)
    : QObject(parent), m_decide(std::move(decide)), m_services(services)
{}

void FilingDispatch::sort(LinkStore& store, const QList<SavedLink>& batch, bool allowNew)
{
    if (batch.isEmpty())
        return;
    fileNext(std::make_shared<Run>(Run{&store, batch, allowNew, 0}));
}

void FilingDispatch::fileNext(const std::shared_ptr<Run>& run)
{
    if (!run->store || run->next >= run->batch.size())
        return;
    const SavedLink link = run->batch.at(run->next++);
    const QPointer<FilingDispatch> self(this);
    m_decide(Tab{link.url, link.title}, sortContext(*run->store, link, run->allowNew),
             [self, run, id = link.id](const Sorter::Answer& answer) {
                 if (!self || !run->store)
                     return;
                 applyFiling(*run->store, id, answer);
                 // The next link waits for the event loop, so a long batch never holds the main thread.
                 QTimer::singleShot(0, self, [self, run] { self->fileNext(run); });
             });
}

bool FilingDispatch::canSummarise() const
{
    return Sorter::canSummarise(m_services.model);
}

void FilingDispatch::summarise(const Tab& tab, std::function<void(std::optional<QString>)> done)
{
    Sorter::summary(tab, m_services, std::move(done));
}

Sorter::Context FilingDispatch::sortContext(const LinkStore& store, const SavedLink& link, bool allowNew)
{
    return FilingRules::sortContext(link, allowNew, store.links(), store.folderSettings(),
                                    Prefs::aiNewFolders(store.defaults()));
}

void FilingDispatch::applyFiling(LinkStore& store, const QUuid& id, const Sorter::Answer& answer)
{
    store.change([&](LibraryEdit& edit) { applyFiling(store, edit, id, answer); });
}

void FilingDispatch::applyFiling(LinkStore& store, LibraryEdit& edit, const QUuid& id, const Sorter::Answer& answer)
{
    if (answer.summary) {
        edit.edit(id, [&answer](SavedLink& link) {
            if (!link.summary)
                link.summary = answer.summary;
        });
    }
    const SavedLink* stored = edit.find(id);
    if (!stored || stored->folder != SavedLink::kInbox)
        return;
    const QString title = stored->title;
    const QStringList choices = store.sortChoices();
    const Sorter::Result& result = answer.result;

    if (result.kind == Sorter::Result::Kind::None) {
        edit.edit(id, [](SavedLink& link) { link.noFit = true; });
        return;
    }

    QString target;
    if (result.kind == Sorter::Result::Kind::New && !choices.contains(result.name) &&
        !store.folders().folderNameProblem(result.name)) {
        store.folders().addFolder(result.name);
        store.folderColors().set(FilingRules::newFolderColor(result.name, store.folderNames(), store.folderColors()),
                                 result.name);
        store.notice().show(QStringLiteral("folder-plus-duotone"),
                            QStringLiteral("Brambin made a folder “") + result.name + QStringLiteral("” for ") +
                                Graphemes::left(title, 40),
                            {});
        target = result.name;
    } else {
        target = store.folderSettings().folderRenames().value(result.name, result.name);
    }
    if (!store.sortChoices().contains(target))
        target = FilingRules::lastResortFolder(choices, store.folderSettings());
    edit.edit(id, [&target](SavedLink& link) { link.folder = target; });
}
