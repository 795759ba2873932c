#pragma once

#include "viewing/RuleListStore.h"

#include <QObject>
#include <QThreadPool>

// Compiled rule lists as files "<folder>/<identifier>", written atomically, each ending in a checksum of
// what comes before it; a file that fails it is not stored. Reading, compiling and writing run on worker
// threads.
class FileRuleListStore final : public QObject, public RuleListStore
{
public:
    explicit FileRuleListStore(QString folder = defaultFolder(), QObject* parent = nullptr);

    // $XDG_CACHE_HOME/Brambin/contentrules
    static QString defaultFolder();

    void lookUp(const QString& identifier, std::function<void(RuleListHandle)> done) override;
    void compile(const QString& identifier, QByteArray listText, std::function<void(RuleListHandle)> done) override;
    void identifiers(std::function<void(QStringList)> done) override;
    void remove(const QString& identifier, std::function<void(bool removed)> done) override;

    // The file's bytes for a list, and the list back from them (null when the checksum or the list is bad).
    static QByteArray encode(const ContentRuleList& list);
    static RuleListHandle decode(QByteArray file);
    // The stored list at `path`, read in place from the mapped file; null when missing or damaged.
    static RuleListHandle read(const QString& path);

private:
    // Null for an identifier that is no plain file name.
    QString pathOf(const QString& identifier) const;

    QString m_folder;
    // The compile, seconds of work at a launch that finds no list stored, runs on a thread of its own that yields
    // to the others: it would otherwise hold one of the shared worker threads (half of them on a two-core machine)
    // and take the processors from the launch's own work, a first sync's above all.
    QThreadPool m_compiler;
};
