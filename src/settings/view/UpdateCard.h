#pragma once

#include "design/controls/ControlKit.h"

#include <QWidget>
#include <functional>

class DSButton;

// The sidebar's reminder of a waiting update: the live-coloured arrow, "Update available" over "Version V ·
// you have W", and a full-width "Update now" that runs a user check; 12 points of padding on a card-coloured
// rounded box with a border.
class UpdateCard : public QWidget
{
    Q_OBJECT
public:
    UpdateCard(const QString& version, const QString& appVersion, std::function<void()> install, const ControlKit& kit,
               QWidget* parent = nullptr);

    QString version() const { return m_version; }
    QString detail() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_version;
    QString m_appVersion;
    DSButton* m_button;
};
