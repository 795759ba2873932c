#pragma once

#include <QCache>
#include <QImage>
#include <QObject>

class Previews;

// Decoded preview thumbnails for the views. A thumbnail is read from disk the first time it is shown and kept
// in memory, within a budget counted by decoded size (about 96 MB); the least recently shown are let go first
// and read again when needed. A new thumbnail file or clearing the previews drops the stale copies.
class PreviewImages : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kBudgetBytes = 96ll * 1024 * 1024;

    explicit PreviewImages(const Previews& previews, qint64 budgetBytes = kBudgetBytes, QObject* parent = nullptr);

    // The thumbnail of `address`, or a null image when its record has none or the file cannot be read.
    QImage image(const QString& address);

    qint64 cachedBytes() const { return m_cache.totalCost(); }

private:
    const Previews& m_previews;
    QCache<QString, QImage> m_cache;
};
