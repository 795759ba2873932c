#pragma once

#include "design/Tokens.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

class SpokenText;

// One row of a settings card: a 34-point badge (a duotone icon on a tile of one of the tile paints, or an
// application's image), the setting's title over an optional chip and an optional subtitle that wraps onto
// as many lines as it needs, and the row's control at the right end, centred vertically. Every row but the
// first of its card has a hairline along its top edge. Texts are plain text. A screen reader finds the subtitle as
// a label of its own, and hears it as the description of the row's controls that have none of their own.
class SettingsRow : public QWidget
{
    Q_OBJECT
public:
    SettingsRow(const QString& icon, TilePaint paint, const QString& title, const QString& subtitle = {},
                QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString subtitle() const { return m_subtitle; }
    QString title() const { return m_title; }
    // A short text in an accent capsule after the menu-bar icon, which is asked for at every paint so that a
    // change of the icon shows at once.
    void setChip(const QString& text, std::function<QString()> icon);
    // Drawn instead of the icon tile.
    void setImage(const QImage& image);
    // The first row of its card has no line above it.
    void setFirst(bool first);
    bool first() const { return m_first; }
    bool showsSeparator() const { return !m_first; }
    // The row takes the control over.
    void setTrailing(QWidget* control);
    QWidget* trailing() const { return m_trailing; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry
    {
        double textWidth;
        double subtitleWidth;
        double subtitleHeight;
        double textHeight;
        double height;
    };
    Geometry measure(double width) const;
    void place();
    void nameTrailing();
    void describeTrailing();
    static constexpr const char* kNamedByRow = "brambinNamedByRow";
    static constexpr const char* kDescribedByRow = "brambinDescribedByRow";

    QString m_icon;
    TilePaint m_paint;
    QString m_title;
    QString m_subtitle;
    QString m_chip;
    std::function<QString()> m_chipIcon;
    QImage m_image;
    bool m_first = false;
    QPointer<QWidget> m_trailing;
    SpokenText* m_line;
};
