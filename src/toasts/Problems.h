#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class Defaults;
class LinkStore;
class SyncStatus;

// The problems the user must hear of wherever they are, until they are resolved: a library write that failed
// (the store's problem, until a write succeeds) and, while sync is on, why links no longer travel (the sync
// status's problem, until a check succeeds). The tray, the popover and the library window show them alike.
// Main thread only.
class Problems : public QObject
{
    Q_OBJECT
public:
    Problems(const Defaults& defaults, const SyncStatus& sync, QObject* parent = nullptr);

    // The library's problems from now on; the store must outlive this or be followed by no one else.
    void follow(const LinkStore& store);

    // Each problem, the library's first; empty while all is well.
    QStringList all() const;
    // The problems one after another, `between` them; nothing while all is well.
    std::optional<QString> text(const QString& between = QStringLiteral("\n")) const;

signals:
    void changed();

private:
    const Defaults& m_defaults;
    const SyncStatus& m_sync;
    QPointer<const LinkStore> m_store;
};
