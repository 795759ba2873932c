#pragma once

#include <QLineEdit>

// The one-line text field of the design's forms: the text on a `card` box with a 1-point `border` edge and the
// controls' corners, as high as a button, with the accent's ring inside its edge while it has the focus. The
// text and placeholder colours follow the application's palette, which the design keeps in step with the
// appearance; the box is resolved at each paint. Everything else is the line edit's own (keys, echo mode,
// undo, a screen reader's text).
class DSField : public QLineEdit
{
    Q_OBJECT
public:
    // `name` names the field for a screen reader.
    DSField(const QString& name, const QString& placeholder = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
