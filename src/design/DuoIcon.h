#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <unordered_map>

class QPainter;
class QRectF;
class QSvgRenderer;

// The duotone icons: SVG files from the icon package, compiled into the application's resources. Each file
// is read and parsed at most once per process (after its first successful load) and kept; an icon that is
// missing or unreadable is not remembered, so the next request looks again. Icons are templates: every shape
// takes the colour asked for, the duotone layer at its own lower opacity.
//
// Only plain icon names are looked up (lower-case letters and digits joined by single hyphens), and only as
// "<root>/<name>.svg", so no name can reach a file outside the icon folder.
class DuoIcon
{
public:
    static constexpr auto kRoot = ":/icons";

    explicit DuoIcon(QString root = QString::fromLatin1(kRoot));
    ~DuoIcon();
    // The application's icons.
    static DuoIcon& shared();

    static bool isIconName(const QString& name);

    // Loads the icon when needed; false when there is no such icon.
    bool exists(const QString& name);
    // A new template image of the icon, size × size points at the pixel ratio, black in its two opacities;
    // a null image when the icon is missing.
    QImage image(const QString& name, qreal size, qreal devicePixelRatio = 1);
    // Draws the icon in the square in a colour, at the pixel ratio of the painter's device. A missing icon
    // draws the fallback, a dashed square with a question mark, at the same size in the same colour.
    void paint(QPainter& painter, const QRectF& square, const QString& name, const QColor& color);

    // Icon files opened so far, for tests of the read-once rule.
    int filesRead() const { return m_filesRead; }

private:
    struct Entry;
    Entry* load(const QString& name);
    static void paintFallback(QPainter& painter, const QRectF& square, const QColor& color);

    QString m_root;
    std::unordered_map<QString, std::unique_ptr<Entry>> m_loaded;
    int m_filesRead = 0;
};
