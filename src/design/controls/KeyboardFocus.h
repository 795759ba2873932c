#pragma once

#include <QObject>

class QWidget;

// Whether a control's focus ring shows: only while it has the focus and got it from the keyboard (Tab or
// Shift+Tab), so a click does not leave a ring behind.
class KeyboardFocus : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardFocus(QWidget* host);

    bool shown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_host;
    bool m_fromKeys = false;
};
