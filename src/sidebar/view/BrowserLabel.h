#pragma once

#include "design/Metrics.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class AppIcon;
class Look;
class QPainter;
class QRectF;

// Which application a link came from, as the links' From column shows it: the application's icon at 16 × 16
// when one is installed, then the source's name on one line, 12 points in the quiet colour. A link with no
// source shows a dash in its own faint colour instead, and its application id is not looked at.
class BrowserLabel : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kDash = QStringLiteral("—");

    // `icons` may be missing: no icon shows then.
    BrowserLabel(AppIcon* icons, QWidget* parent = nullptr);

    void setSource(const std::optional<QString>& name, const std::optional<QString>& appId);
    const std::optional<QString>& name() const { return m_name; }

    QSize sizeHint() const override;

    // Draws the label left-aligned and vertically centred in `bounds`, the name elided to fit.
    static void paint(QPainter& painter, const QRectF& bounds, const std::optional<QString>& name,
                      const std::optional<QString>& appId, AppIcon* icons, const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon* m_icons;
    std::optional<QString> m_name;
    std::optional<QString> m_appId;
};
