#pragma once

#include "design/Metrics.h"
#include "design/Tokens.h"

#include <QWidget>

// Keys and what they do, on one line: the keys in bold body colour, 4 points, then the label in the widget's
// own font and in the colour its container sets for it.
class KeyHint : public QWidget
{
    Q_OBJECT
public:
    KeyHint(const QString& keys, const QString& label, ColorPair labelColor = DS::muted, QWidget* parent = nullptr);

    QString keys() const { return m_keys; }
    QString label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont keysFont() const;

    QString m_keys;
    QString m_label;
    ColorPair m_labelColor;
};
