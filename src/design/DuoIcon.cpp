#include "design/DuoIcon.h"

#include "design/Fonts.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QThread>

namespace {

// Tinted copies kept per icon: a few colours in a few sizes are all a screen uses. More than this and the
// copies are dropped and made again, so odd sizes or animated colours cannot grow the cache without end.
constexpr int kTintedPerIcon = 48;

quint64 tintKey(int pixels, const QColor& color)
{
    return (quint64(quint32(pixels)) << 32) | quint64(color.rgba());
}

} // namespace

struct DuoIcon::Entry
{
    std::shared_ptr<QSvgRenderer> svg;
    QHash<quint64, QImage> tinted; // by pixel size and colour
};

DuoIcon::DuoIcon(QString root) : m_root(std::move(root))
{
    // One thread is enough: a window needs a dozen small files, and the icons arrive in the order asked for.
    m_parsers.setMaxThreadCount(1);
}

DuoIcon::~DuoIcon() = default;

DuoIcon& DuoIcon::shared()
{
    static DuoIcon icons;
    return icons;
}

bool DuoIcon::isIconName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return name.size() <= 80 && plain.match(name).hasMatch();
}

DuoIcon::Parsed DuoIcon::parse(const QString& file, QThread* owner)
{
    Parsed parsed;
    QFile source(file);
    if (!source.exists())
        return parsed;
    parsed.read = true;
    if (!source.open(QIODevice::ReadOnly))
        return parsed;
    auto svg = std::make_shared<QSvgRenderer>(source.readAll());
    if (!svg->isValid())
        return parsed;
    // Made here, used on the owner's thread: the renderer is a QObject and must live there.
    if (svg->thread() != owner)
        svg->moveToThread(owner);
    parsed.svg = std::move(svg);
    return parsed;
}

void DuoIcon::prepare(const QString& name)
{
    if (!isIconName(name) || m_loaded.count(name) || m_preparing.count(name))
        return;
    auto promise = std::make_shared<std::promise<Parsed>>();
    m_preparing.emplace(name, promise->get_future().share());
    const QString file = m_root + u'/' + name + QStringLiteral(".svg");
    QThread* owner = QThread::currentThread();
    m_parsers.start([promise, file, owner] { promise->set_value(parse(file, owner)); });
}

DuoIcon::Entry* DuoIcon::load(const QString& name)
{
    const auto found = m_loaded.find(name);
    if (found != m_loaded.end())
        return found->second.get();
    if (!isIconName(name))
        return nullptr;
    Parsed parsed;
    const auto preparing = m_preparing.find(name);
    if (preparing != m_preparing.end()) {
        parsed = preparing->second.get();
        m_preparing.erase(preparing);
    } else {
        parsed = parse(m_root + u'/' + name + QStringLiteral(".svg"), QThread::currentThread());
    }
    if (parsed.read)
        ++m_filesRead;
    if (!parsed.svg)
        return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->svg = std::move(parsed.svg);
    return m_loaded.emplace(name, std::move(entry)).first->second.get();
}

bool DuoIcon::exists(const QString& name)
{
    return load(name) != nullptr;
}

QImage DuoIcon::image(const QString& name, qreal size, qreal devicePixelRatio)
{
    Entry* entry = load(name);
    if (!entry)
        return {};
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        entry->svg->render(&painter, QRectF(0, 0, pixels, pixels));
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void DuoIcon::paint(QPainter& painter, const QRectF& square, const QString& name, const QColor& color)
{
    Entry* entry = load(name);
    if (!entry) {
        paintFallback(painter, square, color);
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = qMax(1, qRound(square.width() * ratio));
    const quint64 key = tintKey(pixels, color);
    auto tinted = entry->tinted.constFind(key);
    if (tinted == entry->tinted.constEnd()) {
        if (entry->tinted.size() >= kTintedPerIcon)
            entry->tinted.clear();
        QImage image = this->image(name, square.width(), ratio);
        {
            QPainter tint(&image);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(image.rect(), color);
        }
        tinted = entry->tinted.insert(key, image);
    }
    // Drawn at its own size: the copy was made for a square of as many pixels. The same pixels serve a square
    // half as large at twice the ratio, so the copy is drawn at this painter's ratio, not the one it was made at.
    QImage shown = *tinted;
    shown.setDevicePixelRatio(ratio);
    painter.drawImage(square.topLeft(), shown);
}

void DuoIcon::paintFallback(QPainter& painter, const QRectF& square, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = square.width();
    QPen pen(color, qMax(1.0, side / 12));
    pen.setDashPattern({2, 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = side * 0.14;
    painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), side * 0.16, side * 0.16);
    painter.setFont(Fonts::rounded(side * 0.5));
    painter.drawText(square, Qt::AlignCenter, QStringLiteral("?"));
    painter.restore();
}
