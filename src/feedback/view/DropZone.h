#pragma once

#include <QWidget>

class FeedbackView;
class QHBoxLayout;
class QVBoxLayout;

// Where screenshots are attached: their thumbnails with a remove button each, then "Drop or paste an image"
// with the capture and choose buttons. It takes drops of local image files and image data (lime with an olive
// dashed border while a drag is over it) and Paste while it has the focus.
class DropZone : public QWidget
{
    Q_OBJECT
public:
    explicit DropZone(FeedbackView& view, QWidget* parent = nullptr);

    // Redraws from the form: the thumbnails and the drag state.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    FeedbackView& m_view;
    QWidget* m_thumbnails;
    QHBoxLayout* m_thumbnailRow;
    QList<QUuid> m_shown;
};
