#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

class Clock;
class QScreen;

// The frameless window that holds the tray item's popover. It opens against the tray icon (below an icon at
// the top of the screen, above one at the bottom, centred on it and kept on the screen), or at the place the
// tray host says it was clicked (or the pointer) when the host gives no geometry, or at the top right under
// the panel when neither is known, and closes when the user turns to something else. Its size follows its
// content's.
class PopoverWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kTitle = "Brambin";
    // A click on the tray icon that closed the window by landing outside it must not open it again at once.
    static constexpr qint64 kReopenGuardMs = 300;

    // How the window learns that the user turned away. A popup sees every click, outside it too, while it is
    // open; a window the compositor focuses hears when another window takes the focus, which is all a window
    // through XWayland hears of a click on a Wayland window. Neither is ever decorated or in the task bar.
    enum class Closing
    {
        OnClickOutside,
        OnFocusLost
    };
    // The way of the desktop session: the focus on Wayland, the click outside on X11.
    static Closing sessionClosing();

    explicit PopoverWindow(const Clock& clock, Closing closing = sessionClosing(), QWidget* parent = nullptr);

    // The content; replaces (and deletes) the one before. A plain placeholder shows until one is given.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // Gives the window its content the first time it is about to show (`make` calls setContent()), so that an
    // application that stays in the tray holds none: the content's lists over the library and its widgets.
    void setContentMaker(std::function<void()> make) { m_makeContent = std::move(make); }

    // Shows the window against `icon` (global coordinates; empty when unknown), else at `pointer` (null when
    // unknown), else at the top right of the screen's free area.
    void showAt(const QRect& icon, const QPoint& pointer);
    // Hides it when shown; shows it against the icon otherwise, unless a click outside (or the focus going to
    // another window) just closed it: that click may be the one on the tray icon.
    void toggle(const QRect& icon, const QPoint& pointer);

    // Where a window of `size` goes for an icon (or the pointer when the icon is empty, or the top right
    // corner, a gap in, when the pointer is null too) on a screen whose free area is `available`.
    static QPoint placement(const QRect& icon, const QPoint& pointer, const QSize& size, const QRect& available);
    // The tallest the window may be beside that anchor: the room between it and the far edge of the available
    // area, on the side the window opens to, a gap kept at both ends. A panel that reserves no space leaves
    // its icon inside the area, and a taller window would be pushed over the icon.
    static int heightLimit(const QRect& icon, const QPoint& pointer, const QRect& available);

signals:
    // The window came on screen.
    void appeared();
    // The window is about to show where it has this much room (heightLimit()): its content must not be taller.
    void heightLimitChanged(int height);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitContent();
    QRect availableArea() const;

    const Clock& m_clock;
    const Closing m_closing;
    // What the window was last shown against: it stays there while its content grows or shrinks.
    QRect m_icon;
    QPoint m_pointer;
    QPointer<QWidget> m_content;
    std::function<void()> m_makeContent;
    QDateTime m_closedAt;
};
