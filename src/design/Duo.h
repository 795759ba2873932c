#pragma once

#include "design/Tokens.h"

#include <QWidget>
#include <functional>

class Look;

// One duotone icon, size × size points, centred in the widget, in a colour resolved at each paint.
class Duo : public QWidget
{
    Q_OBJECT
public:
    // A colour that depends on more than the appearance, such as the accent: asked at each paint.
    using Shade = std::function<QColor(const Look&)>;

    explicit Duo(const QString& name, qreal size = 16, ColorPair color = DS::muted, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    void setColor(ColorPair color);
    void setColor(Shade shade);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_size;
    Shade m_shade;
};
