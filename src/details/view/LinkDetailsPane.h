#pragma once

#include "design/ScreenStyles.h"
#include "design/controls/ControlKit.h"
#include "details/NoteDraft.h"
#include "store/SavedLink.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <chrono>
#include <functional>
#include <utility>

class Defaults;
class LibraryNav;
class LinkStore;
class NoteEditor;
class Notice;
class Pasteboard;
class PreviewCard;
class PreviewImages;
class Previews;
class QAbstractButton;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class Scheduler;
class SiteIconImages;
class SummaryBox;
class TokenLabel;

// The column beside the links pane that shows one link: its preview card (or a plain header with previews
// off), its summary, its folder with a menu to move it (or where it was, when archived), its note, its dates
// and its actions. It follows the store's changes of that link itself. The note is the only thing it keeps:
// typed text reaches the store when typing pauses and at once when another link is shown, the editor loses
// the focus, the column goes or the application quits; a store change never moves the caret.
class LinkDetailsPane : public QWidget
{
    Q_OBJECT
public:
    // A longer note shows its beginning, read only, until "Show all" lays the whole of it out for editing.
    static constexpr qsizetype kNoteShownAtMost = 20'000;
    // Characters of one word the shortened note shows at most.
    static constexpr qsizetype kWordShownAtMost = 2'000;
    // A whole note longer than this is put in the field in parts, one per turn of the event loop (see putWholeNote()).
    static constexpr qsizetype kNotePart = 100'000;
    // How long one turn of the event loop puts a whole note's parts in the field, out of a frame.
    static constexpr std::chrono::milliseconds kNoteTurn{16};

    // A confirmation: true when the user chose the destructive action.
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& action)>;

    struct Services
    {
        LinkStore& store;
        LibraryNav& nav;
        Defaults& defaults;
        ControlKit kit;
        Scheduler& scheduler;
        Pasteboard& pasteboard;
        Notice& notice;
        Previews* previews = nullptr;
        PreviewImages* images = nullptr;
        SiteIconImages* icons = nullptr;
        std::function<QImage(const QString& appId)> appIcon;
        std::function<bool()> modelAvailable;
        QString unavailableText; // the desktop's sentence about the missing model
        Confirm confirm;         // missing: a question sheet over the window
        // Calls `changed` while `context` lives, whenever the model comes or goes; missing: availability is asked
        // only when the pane redraws for another reason.
        std::function<void(QObject* context, std::function<void()> changed)> watchModel;
        // Told whether a summary box waits for a model; missing: nobody is told.
        std::function<void(QObject* box, bool waiting)> waitForModel;
    };

    LinkDetailsPane(const Services& services, const SavedLink& link, QWidget* parent = nullptr);
    ~LinkDetailsPane() override;

    const SavedLink& link() const { return m_link; }
    // Shows another link (or the same one changed): the note typed so far is handed over first.
    void setLink(const SavedLink& link);

    // The folder menu of a link not archived; null otherwise.
    // What the column reads now, top to bottom, for tests and checks: every text shown, in order.
    QStringList texts() const;
    // The action buttons by tooltip or title.
    QAbstractButton* button(const QString& tooltipOrTitle) const;

    QSize sizeHint() const override { return {DS::Style::detailsPane.width, 600}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    // Puts the draft's text in the note field: its beginning while it is longer than kNoteShownAtMost,
    // unless `whole`.
    void loadNote(bool whole);
    // Puts the rest of the whole note in, from `from`, for kNoteTurn per turn of the event loop: laying out a note
    // of megabytes at once kept the window from drawing for seconds. The field stays read only, and keeps no undo
    // step of it, until the last part is in; another note shown meanwhile stops it.
    void putWholeNote(const QString& text, qsizetype from, quint64 load);
    // The parts are made once and show each link in turn: a screen reader hears only what changes.
    void fillHeader();
    void fillFolder();
    void fillDetails();
    void makeActions();
    void fillActions();
    void deleteForever();
    bool ask(const QString& title, const QString& message, const QString& action);

    Services m_services;
    SavedLink m_link;
    NoteDraft m_draft;
    QScrollArea* m_scroll;
    PreviewCard* m_card = nullptr;
    QWidget* m_plainHeader = nullptr; // the header while previews are off
    QWidget* m_plain;
    QVBoxLayout* m_plainLayout;
    SummaryBox* m_summary;
    QWidget* m_archiveBox;
    QAbstractButton* m_folderButton;
    QPointer<QMenu> m_folderMenu;
    NoteEditor* m_note;
    QWidget* m_showAll;
    quint64 m_noteLoad = 0; // counts the notes put in the field, so that the parts of one replaced stop
    QWidget* m_details;
    QVBoxLayout* m_detailsLayout;
    QList<std::pair<TokenLabel*, TokenLabel*>> m_detailRows; // name and value; those past the link's hidden
    QWidget* m_actions;
    QWidget* m_archivedActions;
    QWidget* m_keyHints;
    QWidget* m_activeActions;
    QAbstractButton* m_open;
    QAbstractButton* m_pin;
};
