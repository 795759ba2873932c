#pragma once

#include "store/SavedLink.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class Pins;
class QMimeData;
class QWidget;

// Makes a view of one pinned link a drag source and a drop target for reordering the pins: a drag carries
// the link's id as plain text, and a drop onto the view asks the reorder rule (which refuses foreign text).
// The view does not change its look while something is dragged over it. Used by the sidebar's pin tiles and
// the Pinned section's rows.
class PinDragDrop : public QObject
{
    Q_OBJECT
public:
    PinDragDrop(QWidget* view, Pins& pins, const SavedLink& link);

    void setLink(const SavedLink& link) { m_link = link; }
    const SavedLink& link() const { return m_link; }
    // Off: neither drags nor drops.
    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }

    // What a drop of `mime` onto the view does; answers whether it was accepted.
    bool dropped(const QMimeData& mime);
    // The data a drag of the view carries; the caller owns it.
    QMimeData* dragData() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startDrag();

    QPointer<QWidget> m_view;
    Pins& m_pins;
    SavedLink m_link;
    bool m_enabled = true;
    std::optional<QPoint> m_pressedAt;
};
