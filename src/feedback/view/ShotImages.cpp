#include "feedback/view/ShotImages.h"

#include "media/Screenshot.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

namespace ShotImages {

namespace {

QImage read(QImageReader& reader)
{
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        const QSize target = Screenshot::drawnSize(size);
        if (target != size)
            reader.setScaledSize(target);
    }
    return reader.read();
}

} // namespace

QImage fromFile(const QString& path)
{
    // A plain file only: a pipe or a device could block the window or never end.
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    return read(reader);
}

QImage fromData(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader);
}

QList<QImage> fromMime(const QMimeData& mime)
{
    QList<QImage> images;
    if (mime.hasUrls()) {
        for (const QUrl& url : mime.urls()) {
            const bool local = url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
            images.append(local ? fromFile(url.toLocalFile()) : QImage());
        }
        return images;
    }
    if (mime.hasImage()) {
        // Qt decodes the image formats it knows on its own; the data is on hand, nothing is fetched.
        QImage image = qvariant_cast<QImage>(mime.imageData());
        if (!image.isNull()) {
            const QSize target = Screenshot::drawnSize(image.size());
            if (target != image.size())
                image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        images.append(image);
        return images;
    }
    for (const QString& format : mime.formats()) {
        if (format.startsWith(QLatin1String("image/"))) {
            images.append(fromData(mime.data(format)));
            return images;
        }
    }
    // Something that is no image at all still counts as one item, so the limit is told with three attached.
    images.append(QImage());
    return images;
}

bool offers(const QMimeData& mime)
{
    if (mime.hasUrls() || mime.hasImage())
        return true;
    for (const QString& format : mime.formats()) {
        if (format.startsWith(QLatin1String("image/")))
            return true;
    }
    return false;
}

} // namespace ShotImages

QString FileDialogImagePicker::filter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (") + patterns.join(u' ') + u')';
}

void FileDialogImagePicker::chooseImages(QWidget* parent, std::function<void(QStringList)> done)
{
    const QStringList files =
        QFileDialog::getOpenFileNames(parent, QStringLiteral("Choose images"),
                                      QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), filter());
    if (!files.isEmpty())
        done(files);
}
