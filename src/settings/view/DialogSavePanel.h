#pragma once

#include "settings/SavePanel.h"

#include <QPointer>

class QWidget;

// Asks with the desktop's modal save dialog over a window; the user may make folders in it.
class DialogSavePanel final : public SavePanel
{
public:
    explicit DialogSavePanel(QWidget* parent) : m_parent(parent) {}

    std::optional<QString> choose(const Request& request) override;

private:
    QPointer<QWidget> m_parent;
};
