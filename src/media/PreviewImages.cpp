/*
 * Hands out decoded thumbnails from a QCache whose cost is each image's byte size, reading the
 * file on a miss; Previews signals drop one entry or all of them.
 */
#include "media/PreviewImages.h"

#include "previews/Previews.h"

PreviewImages::PreviewImages(const Previews& previews, qint64 budgetBytes, QObject* parent)
    : QObject(parent), m_previews(previews), m_cache(budgetBytes)
{
    connect(&previews, &Previews::imageReplaced, this, [this](const QString& address) { m_cache.remove(address); });
    connect(&previews, &Previews::cleared, this, [this] { m_cache.clear(); });
}

QImage PreviewImages::image(const QString& address)
{
    // The record is asked first, so an address whose record no longer has an image answers null
    // even while an old copy is still cached.
    const auto file = m_previews.imageFile(address);
    if (!file)
        return {};
    if (const QImage* cached = m_cache.object(address))
        return *cached;
    QImage image(*file);
    // A failed read is not remembered: the next call tries again.
    if (!image.isNull())
        m_cache.insert(address, new QImage(image), image.sizeInBytes());
    return image;
}
