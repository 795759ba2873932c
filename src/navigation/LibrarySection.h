#pragma once

#include <QHashFunctions>
#include <QString>

// What the library window shows: one of the fixed sections, one folder, or the links of one browser.
// Two sections are equal when they are the same kind with equal payload text.
class LibrarySection
{
public:
    // Declaration order matters: it is part of the hash.
    enum class Kind
    {
        Inbox,
        All,
        Unread,
        Napping,
        Archive,
        AllFolders,
        Settings,
        Folder,
        Browser,
        Pinned,
    };

    LibrarySection() = default;
    // A fixed section; Folder and Browser take a name through folder() and browser().
    static LibrarySection fixed(Kind kind) { return LibrarySection(kind, {}); }
    static LibrarySection folder(const QString& name) { return LibrarySection(Kind::Folder, name); }
    // `source` is the source name the links carry (a browser or another origin).
    static LibrarySection browser(const QString& source) { return LibrarySection(Kind::Browser, source); }

    Kind kind() const { return m_kind; }
    // The folder or source name; empty for fixed sections.
    const QString& name() const { return m_name; }
    // The name shown in the sidebar and the pane header.
    QString title() const;

    friend bool operator==(const LibrarySection&, const LibrarySection&) = default;

private:
    LibrarySection(Kind kind, QString name) : m_kind(kind), m_name(std::move(name)) {}

    Kind m_kind = Kind::All;
    QString m_name;
};

inline size_t qHash(const LibrarySection& section, size_t seed = 0)
{
    return qHashMulti(seed, int(section.kind()), section.name());
}
