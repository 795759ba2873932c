#pragma once

#include "design/Tokens.h"

#include <QFont>
#include <QWidget>
#include <functional>

class Look;

// A line of text in a font and a design colour resolved at each paint, shown as plain text. Long text is
// elided at its end, or wrapped when asked (the widget then has a height for its width).
class TokenLabel : public QWidget
{
    Q_OBJECT
public:
    // A colour that depends on more than the appearance, such as the accent.
    using Shade = std::function<QColor(const Look&)>;

    TokenLabel(const QString& text, const QFont& font, ColorPair color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setShade(Shade shade);
    void setAlignment(Qt::Alignment alignment);
    void setWordWrap(bool wrap);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Shade m_shade;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wrap = false;
};
