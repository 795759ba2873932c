#pragma once

#include "design/Metrics.h"
#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <optional>

class FrameTicker;
class QAbstractButton;

// A segmented picker over a few string values: one item per option, left to right, and a pill behind the
// active item that slides from item to item with the place spring (it jumps under reduced motion, and while
// the control is not on screen, so a change made before it appears slides nothing). An item shows an
// optional icon, which pops when the item becomes active, and its label; the active label is semibold in
// `ink`, the others regular in `quiet`, switched at once. An item under the pointer washes unless it is active.
// Items are buttons: a click, Space, Return or a screen reader's action selects; an icon-only item is named by
// its help text (or its value).
class DSSegmented : public QWidget
{
    Q_OBJECT
public:
    struct Option
    {
        QString value;
        QString label; // empty: an icon-only item
    };

    DSSegmented(QList<Option> options, const QString& selection, const ControlKit& kit, QWidget* parent = nullptr);

    // Per value: a duotone icon; a help text, shown as the tooltip and naming an item without a label.
    void setIcons(const QHash<QString, QString>& icons);
    void setHelps(const QHash<QString, QString>& helps);
    void setItemHeight(double height);
    // New labels for the options (the values stay as they are); the selection is kept.
    void setOptions(QList<Option> options);

    QString selection() const { return m_selection; }
    // A change from outside; the pill follows as it does after a click.
    void setSelection(const QString& value);
    // The value the pill stands on, or heads to.
    QString activeValue() const { return m_shown.value_or(m_selection); }

    QAbstractButton* item(const QString& value) const;
    // Where the pill is drawn now, in the control's coordinates.
    QRectF pillRect() const;
    // Whether the pill is still on its way.
    bool sliding() const { return m_slide.moving(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void selectionChanged(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Item;
    void rebuild();
    void showValue(const QString& value);
    void placeTabStop();
    QRectF itemRect(const QString& value) const;

    QList<Option> m_options;
    QHash<QString, QString> m_icons;
    QHash<QString, QString> m_helps;
    double m_itemHeight = 24;
    QString m_selection;
    std::optional<QString> m_shown;
    const ControlKit m_kit;
    QList<Item*> m_items;
    QRectF m_pillFrom;
    Tween m_slide; // 0 at m_pillFrom, 1 on the active item
    FrameTicker* m_ticker;
};
