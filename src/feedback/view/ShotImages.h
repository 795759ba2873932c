#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

// Pictures offered to the feedback form, read with QImageReader straight at the size the message carries
// (a longer side of at most 1600 pixels), so a huge file never sits decoded whole in memory.
namespace ShotImages {

// A local image file; a null image when it is no readable image (or not a plain file).
QImage fromFile(const QString& path);
// Encoded image bytes; a null image when they are not a readable image.
QImage fromData(const QByteArray& bytes);
// What a drop or a paste offers, item by item in order: each address, then (when it names none) its image.
// Only local files and image data are taken; any other address gives a null image, so nothing is ever
// downloaded. Items that are no readable image give a null image too.
QList<QImage> fromMime(const QMimeData& mime);
// Whether a drag carries anything these read: addresses or an image.
bool offers(const QMimeData& mime);

} // namespace ShotImages

// Asks the user for image files. Tests answer it instead of a dialog.
class ImagePicker
{
public:
    virtual ~ImagePicker() = default;
    // Several files at once, images only; `done` gets the chosen paths in the dialog's order, or nothing
    // when the user cancelled.
    virtual void chooseImages(QWidget* parent, std::function<void(QStringList)> done) = 0;
};

// The desktop's file dialog, filtered to the formats QImageReader reads here.
class FileDialogImagePicker final : public ImagePicker
{
public:
    void chooseImages(QWidget* parent, std::function<void(QStringList)> done) override;
    // "Images (*.png *.jpg ...)": every format this system's image plugins read.
    static QString filter();
};
