#pragma once

#include "design/Metrics.h"
#include "design/Tokens.h"
#include "design/controls/ControlKit.h"
#include "design/controls/Sheet.h"
#include "folders/FolderDraft.h"
#include "motion/Tween.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class DSButton;
class FrameTicker;
class FolderGraphic;
class LinkStore;
class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class SiteIconImages;

// The sheet in which a folder is created or edited: a live preview of the folder artwork with its name, the
// name field (the store's problem with the name shows under it), the note the filing model reads, seven
// colour swatches, and Delete (editing only), Cancel and Save / "Create folder". Return in the name field
// saves, Escape cancels. It talks only to the store; what happens after a save or a delete request is the
// presenter's, through the two callbacks. Window-modal over its parent; deletes itself when it closes.
class FolderEditor : public Sheet
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(const QString& name)> onSaved;  // after the folder is stored, before the sheet closes
        std::function<void(const QString& name)> onDelete; // after the sheet closed
    };

    FolderEditor(LinkStore& store, const std::optional<QString>& original, Callbacks callbacks, const ControlKit& kit,
                 SiteIconImages* icons, QWidget* parent);
    ~FolderEditor() override;

    const FolderDraft& draft() const { return m_draft; }
    // Saves when no problem stands, then calls onSaved and closes; otherwise does nothing.
    void save();

    // The name field's frame, and the problem line's text when it shows.
    QRectF nameFrame() const { return m_nameFrame; }
    bool problemShown() const { return m_draft.shownProblem().has_value(); }
    // The preview's name line and whether it is the placeholder.
    QString previewName() const;
    // The preview artwork's paint now: a new colour fades in over 0.15 s (at once with motion reduced).
    FolderPaint shownPaint() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void changed();
    void chooseColor(FolderColor color);
    void place();
    void applyLook();

    FolderDraft m_draft;
    Callbacks m_callbacks;
    ControlKit m_kit;
    FolderPaint m_fromPaint;
    FolderPaint m_toPaint;
    Tween m_mix; // 0 at m_fromPaint, 1 at m_toPaint
    double m_paintedMix = 1;
    FrameTicker* m_ticker;
    FolderGraphic* m_graphic;
    QLineEdit* m_name;
    QPlainTextEdit* m_note;
    QList<QAbstractButton*> m_swatches;
    QAbstractButton* m_delete = nullptr;
    DSButton* m_cancel;
    DSButton* m_primary;
    // Where paintEvent draws what is not a child widget, from place().
    double m_subtitleY = 0;
    QRectF m_card;
    double m_previewNameY = 0;
    QList<std::pair<double, QString>> m_labels;
    QRectF m_nameFrame;
    double m_problemY = 0;
    QRectF m_noteFrame;
    double m_hintY = 0;
    int m_scheme = -1;
};
