#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class Motion;
class Sheet;
class SheetScrim;

// Where a window shows its sheets: one child of the window laid over all of it, made the first time a sheet of
// that window opens. Each sheet comes over a wash that dims the window (and the sheets under it) and takes
// every click meant for what lies beneath; the sheet itself slides down a few points and fades in, and on its
// answer its picture fades out the same way, with the motion switch (reduced motion: at once). The sheet is
// centred across the window and set a little above the middle; the host follows the window's size and the
// sheet's own.
//
// While a sheet is shown the window is modal to it: the keyboard focus stays in the top sheet, the window's
// shortcuts wait, and a close asked by the desktop (the title bar's button) is refused until the sheet is
// answered. When the sheet goes, the focus returns to the widget that held it before.
class SheetHost : public QWidget
{
    Q_OBJECT
public:
    // The slide of a sheet as it comes and goes.
    static constexpr double kSlide = 14;

    // The host of the window `widget` belongs to, made on first use.
    static SheetHost* of(QWidget* widget);
    // The host of that window, or none when no sheet ever opened there.
    static SheetHost* find(const QWidget* widget);
    // The sheet on top in the window of `widget`, or none.
    static Sheet* current(const QWidget* widget);

    // The animation switch; none: the installed design's.
    void setMotion(const Motion* motion) { m_motion = motion; }
    Sheet* top() const;
    // Where a sheet of `sheet` size lies in a window of `window` size.
    static QRect placement(const QSize& window, const QSize& sheet);

signals:
    // A sheet came or was answered.
    void sheetsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Sheet;
    explicit SheetHost(QWidget* window);

    void present(Sheet* sheet);
    void dismiss(Sheet* sheet);
    void place(Sheet* sheet);
    void scrimGone(SheetScrim* scrim);
    void focusChanged(QWidget* old, QWidget* now);
    void focusInto(Sheet* sheet);
    const Motion* motion() const;

    struct Level
    {
        QPointer<Sheet> sheet;
        SheetScrim* scrim;
        QPointer<QWidget> focusBefore;
    };
    QWidget* m_window;
    QList<Level> m_levels;
    QList<SheetScrim*> m_scrims; // every scrim still shown, leaving ones too
    const Motion* m_motion = nullptr;
    bool m_placing = false;
};
