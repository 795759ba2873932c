#pragma once

#include "design/controls/ControlKit.h"
#include "motion/Tween.h"

#include <QWidget>

class FrameTicker;

// The floating bar of the folders page while folders are picked: "Clear the selection (Esc)" with the count
// ("2 selected"), a separator, and "Delete folder" / "Delete folders" in the danger colour. A card-coloured
// capsule with a border and two soft shadows, 18 points above its parent's bottom edge; it comes up from the
// bottom edge and fades in with the snappy spring (at once under reduced motion), and goes the same way.
class FolderBulkBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kHeight = 44; // 6 + 32 + 6
    static constexpr double kBottom = 18;
    static constexpr double kShadowRoom = 28; // around the capsule, for its shadows
    static constexpr auto kClearHelp = "Clear the selection (Esc)";

    FolderBulkBar(const ControlKit& kit, QWidget* parent);

    void setCount(qsizetype count);
    qsizetype count() const { return m_count; }
    // Comes (true) or goes (false); the bar hides itself once gone.
    void setPresent(bool present);
    bool present() const { return m_present; }
    // 0 gone, 1 in place.
    double shown() const { return m_shown.value(); }

    // In the bar's coordinates, with the capsule at rest.
    QRectF capsule() const;
    QRectF clearRect() const;
    QRectF deleteRect() const;
    QString deleteText() const;

    QSize sizeHint() const override;

signals:
    void clearClicked();
    void deleteClicked();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();
    QSizeF capsuleSize() const;
    // How far below its resting place the capsule is drawn while it comes or goes.
    double travel() const;

    ControlKit m_kit;
    qsizetype m_count = 0;
    bool m_present = false;
    Tween m_shown;
    FrameTicker* m_ticker;
};
