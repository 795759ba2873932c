#pragma once

#include <QAbstractButton>

// The strip under the popover's header while an update is waiting: a live-coloured dot, "Update available",
// "Version " and the version, and "Update" on the right, on a faint live-coloured rounded box 30 points
// high with 16 points of space on each side and 10 below. Clicking it starts the update.
class UpdateStrip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit UpdateStrip(QWidget* parent = nullptr);

    void setVersion(const QString& version);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_version;
};
