#pragma once

#include <QWidget>

// A text a control paints itself (a settings row's status line), as a screen reader finds it: a label named by
// the text, lying over the place where it is drawn. It draws nothing and takes no click; it is hidden while
// there is no text.
class SpokenText final : public QWidget
{
    Q_OBJECT
public:
    explicit SpokenText(QWidget* parent);

    void setText(const QString& text);
};
