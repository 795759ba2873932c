#pragma once

#include "design/Metrics.h"
#include "design/controls/ControlKit.h"

#include <QAbstractButton>

class Dip;
class Hover;
class KeyboardFocus;
class Look;

// The push button of every window: a title after an optional duotone icon, 32 points high, in a primary
// (accent-filled) or secondary (card with a border) style. It is as wide as its content needs (the title is
// never cut or wrapped) unless `stretch` lets it take all the width offered, with the content centred. The
// button washes under the pointer and dips while pressed; Space presses it when it has the focus.
// Connect clicked() for its action; setEnabled(false) blocks it.
class DSButton : public QAbstractButton
{
    Q_OBJECT
public:
    DSButton(const QString& title, const QString& icon, bool primary, bool stretch, const ControlKit& kit,
             QWidget* parent = nullptr);

    QString iconName() const { return m_icon; }
    bool primary() const { return m_primary; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The face as a delegate draws it in `bounds`: fill, border, icon and title, and the hover wash at
    // `hover` (0 to 1 of the style's amount). The shadow of the primary style is left to the caller.
    static void paint(QPainter& painter, const QRectF& bounds, const Look& look, const QString& title,
                      const QString& icon, bool primary, double hover);
    // The content's width: padding, icon, spacing and title.
    static double contentWidth(const QString& title, const QString& icon);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    bool m_primary;
    Hover* m_hover;
    Dip* m_dip;
    KeyboardFocus* m_focus;
};
