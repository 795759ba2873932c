#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QThreadPool>
#include <future>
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
// An icon a window is about to draw can be prepared: its file is read and parsed on a thread of its own, and
// the first request takes the parsed icon from there (waiting for it only if it is not ready yet).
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

    // Starts reading and parsing the icon off this thread, unless it is loaded or on its way already.
    void prepare(const QString& name);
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
    // What reading an icon's file found: whether the file was opened, and the icon when it parsed.
    struct Parsed
    {
        bool read = false;
        std::shared_ptr<QSvgRenderer> svg;
    };
    Entry* load(const QString& name);
    // Reads and parses an icon on any thread; the icon belongs to `owner`'s thread.
    static Parsed parse(const QString& file, QThread* owner);
    static void paintFallback(QPainter& painter, const QRectF& square, const QColor& color);

    QString m_root;
    std::unordered_map<QString, std::unique_ptr<Entry>> m_loaded;
    std::unordered_map<QString, std::shared_future<Parsed>> m_preparing;
    int m_filesRead = 0;
    // Last, so that it is destroyed first: it waits for the icons still being parsed.
    QThreadPool m_parsers;
};
