#pragma once

#include <QWidget>

// The last tile of the folders grid, standing for a folder not yet made: a dashed outline the size of a
// folder's body with the new-folder icon, "New folder" and "Brambin will sort into it too". It has no hover
// effect; a click reports clicked().
class NewFolderTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kTitle = "New folder";
    static constexpr auto kSubtitle = "Brambin will sort into it too";

    explicit NewFolderTile(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {220, heightForWidth(220)}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
