#pragma once

#include "design/Metrics.h"
#include "folders/FolderSummary.h"
#include "folders/view/FolderGraphic.h"
#include "media/SiteIconImages.h"

#include <QPointer>
#include <QWidget>

class FrameTicker;

class TickBox;

// One folder of the folders grid: its artwork with the two first links peeking out, its name (wrapping, never
// cut) and "3 links · 5m" or "Empty · drop links here". Under the pointer the card tints faintly and the
// artwork lifts; a ticked card has a stronger tint and a 2-point accent border. Its tick box shows while it is
// ticked, while the page is picking, or under the pointer; a card made without a tick box never shows one.
// The card changes nothing: it reports clicks (with the keys held), its tick box and its menu request.
class FolderCard : public QWidget
{
    Q_OBJECT
public:
    FolderCard(const QString& name, const ControlKit& kit, SiteIconImages* icons, bool hasTick = true,
               QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setFolder(const FolderSummary::Folder& folder);
    void setTicked(bool ticked);
    void setShowTick(bool showTick);
    bool ticked() const { return m_ticked; }
    bool hovering() const { return m_hovering; }
    // Sets what the pointer would.
    void setHovering(bool hovering);
    QString subtitle() const;
    bool tickShown() const;
    FolderGraphic::Pose pose() const { return m_lift.pose(); }
    // The tint behind the card now: its opacity of the accent colour (0.14 ticked, 0.08 hovered).
    double tint() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static QFont nameFont();
    static QFont subtitleFont();

    // The name as drawn at a card width: its first lines, the last elided when the name goes on.
    QStringList nameLines(double width) const;

signals:
    void clicked(Qt::KeyboardModifiers keys);
    void tickClicked();
    void menuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refreshTick();
    QRectF nameRect(double width) const;

    QString m_name;
    ControlKit m_kit;
    FolderSummary::Folder m_folder;
    bool m_ticked = false;
    bool m_showTick = false;
    bool m_hovering = false;
    FolderGraphic::Lift m_lift;
    Tween m_hoverTint;
    QPointer<SiteIconImages> m_icons;
    TickBox* m_tick = nullptr;
    FrameTicker* m_ticker;
};
