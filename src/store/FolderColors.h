#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <utility>

class Defaults;
class SettingsClock;

// The seven folder colours, in the order the folder editor offers them and filing tries them.
enum class FolderColor
{
    Blue,
    Lavender,
    Rose,
    Mint,
    Peach,
    Butter,
    Slate,
};

// The colours users picked for folders, by exact folder name, kept whole under "folderColors" in the
// defaults. Every change writes the whole map and touches the settings clock, so sync carries the picks to
// the user's other machines. Values that name no colour (from an older file or another machine) are kept
// and passed on unchanged, but read as not picked. Main thread only.
class FolderColors : public QObject
{
    Q_OBJECT
public:
    using Picks = QMap<QString, QString>; // folder name -> colour name

    static constexpr std::array kAll{FolderColor::Blue,  FolderColor::Lavender, FolderColor::Rose, FolderColor::Mint,
                                     FolderColor::Peach, FolderColor::Butter,   FolderColor::Slate};
    static constexpr auto kKey = "folderColors";

    // "blue" ... "slate": the stored and synced name of a colour.
    static QString name(FolderColor color);
    // The colour with exactly this name (case counts), or none.
    static std::optional<FolderColor> fromName(const QString& name);
    // The colour a folder shows when nobody picked one, by exact folder name.
    static FolderColor standard(const QString& folder);

    // Reads the picks once; a stored value that is not a map of texts to texts reads as no picks.
    FolderColors(Defaults& defaults, SettingsClock& clock, QObject* parent = nullptr);

    // The picked colour when it names one, else the folder's standard colour.
    FolderColor color(const QString& folder) const;
    // Every pick as stored, for the synced settings.
    const Picks& all() const { return m_picked; }

    void set(FolderColor color, const QString& folder);
    // Several folders' colours as one change.
    void set(const QList<std::pair<QString, FolderColor>>& colors);
    // The new name keeps the colour the folder showed, as a pick even when it was the standard colour; two
    // changes: the new name is set first, then the old name's pick is dropped.
    void rename(const QString& from, const QString& to);
    // Drops the pick; writes and touches even when there was none.
    void forget(const QString& folder);
    // Received picks from another machine: nothing happens when they equal the current ones.
    void replaceAll(const Picks& picks);
    // Drops every pick; writes and touches even when there were none.
    void reset();

signals:
    void pickedChanged();

private:
    void assign(Picks picks);

    Defaults& m_defaults;
    SettingsClock& m_clock;
    Picks m_picked;
};
