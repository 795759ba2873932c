#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

class Defaults;
class SettingsClock;

// The seven folder settings as one value: what FolderSettings keeps and what sync sends to the user's other
// machines.
struct FolderSetup
{
    using NameMap = QMap<QString, QString>;         // name -> name or note
    using NameListMap = QMap<QString, QStringList>; // site or import source -> folder names

    QStringList customFolders;
    NameMap folderRenames; // built-in folder name -> the user's name for it
    QStringList deletedBuiltIns;
    NameMap folderNotes;         // folder -> description for the filing model
    NameListMap siteMoves;       // site key -> folders its links were moved into
    NameListMap importedFolders; // import source -> folders its import created
    QStringList avoidFolders;

    friend bool operator==(const FolderSetup&, const FolderSetup&) = default;
};

// The seven folder settings: what the user did to the folder set and what filing learned from the user.
// Each lives in the defaults under the key of its name. They are read once, when made: a stored value of the
// wrong shape, as a whole, reads as empty. Every assignment writes the whole value under its key and touches
// the settings clock, also when the value is unchanged, so sync sees the edit; only a real change notifies
// observers. Folder names are kept in form C (FolderName), as read and as assigned. Main thread only.
class FolderSettings : public QObject
{
    Q_OBJECT
public:
    using NameMap = FolderSetup::NameMap;
    using NameListMap = FolderSetup::NameListMap;

    FolderSettings(Defaults& defaults, SettingsClock& clock, QObject* parent = nullptr);

    // The built-in folders, in the order they are offered before the user's own.
    static const QStringList builtIns;
    // Built-in folder name -> the description filing reads unless the user wrote one.
    static const NameMap builtInNotes;
    static inline const QString kOther = QStringLiteral("Other");

    // The built-in folders the user kept, under the names the user gave them, then the custom folders; each
    // name once, at its first place. Filing chooses among these.
    QStringList sortChoices() const;
    // The folder's description for filing: the user's note, else the built-in description of the built-in
    // folder behind the name (also under a name the user gave it), else empty.
    QString note(const QString& folder) const;

    // Folders the user (or filing, or an import) created, in the order of creation.
    const QStringList& customFolders() const { return m_customFolders; }
    void setCustomFolders(const QStringList& value);
    // Built-in folder name -> the name the user gave it.
    const NameMap& folderRenames() const { return m_folderRenames; }
    void setFolderRenames(const NameMap& value);
    // Built-in folders the user deleted, by built-in name, in the order of deletion.
    const QStringList& deletedBuiltIns() const { return m_deletedBuiltIns; }
    void setDeletedBuiltIns(const QStringList& value);
    // Folder name -> the user's description of it, which filing reads.
    const NameMap& folderNotes() const { return m_folderNotes; }
    void setFolderNotes(const NameMap& value);
    // Site key -> the folders the user moved that site's links into, most recent last.
    const NameListMap& siteMoves() const { return m_siteMoves; }
    void setSiteMoves(const NameListMap& value);
    // Import source display name -> the folders its imports created.
    const NameListMap& importedFolders() const { return m_importedFolders; }
    void setImportedFolders(const NameListMap& value);
    // Names of deleted folders that filing must not propose again.
    const QStringList& avoidFolders() const { return m_avoidFolders; }
    void setAvoidFolders(const QStringList& value);

    // The seven as one value.
    FolderSetup value() const;
    // Assigns each setting that differs from `value`; the others are left alone, unwritten.
    void replace(const FolderSetup& value);
    // Assigns every setting its empty value, each written and marked changed even when it was empty already,
    // so the other machines clear theirs too.
    void clear();

signals:
    void customFoldersChanged();
    void folderRenamesChanged();
    void deletedBuiltInsChanged();
    void folderNotesChanged();
    void siteMovesChanged();
    void importedFoldersChanged();
    void avoidFoldersChanged();

private:
    template <typename T> void assign(T& field, const T& value, const char* key, void (FolderSettings::*changed)());

    Defaults& m_defaults;
    SettingsClock& m_clock;
    QStringList m_customFolders;
    NameMap m_folderRenames;
    QStringList m_deletedBuiltIns;
    NameMap m_folderNotes;
    NameListMap m_siteMoves;
    NameListMap m_importedFolders;
    QStringList m_avoidFolders;
};
