#pragma once

#include "navigation/SettingsTab.h"
#include "settings/view/SettingsServices.h"

#include <QWidget>

class QScrollArea;
class SettingsTabStrip;

// The settings section of the library window: a 64-point header ("Settings" and what it is about), the strip
// of the five tabs, and the selected tab's page in a vertical scroll view, at most 772 points wide with 24 of
// padding, on the window background. The tab lives in the navigation state, so it survives leaving and
// re-entering the section for the run.
class SettingsPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeader = 64;
    static constexpr int kPageWidth = 772;

    explicit SettingsPane(const SettingsServices& services, QWidget* parent = nullptr);

    // The page on screen now.
    QWidget* page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTab();
    QWidget* makePage(SettingsTab tab);

    SettingsServices m_services;
    SettingsTabStrip* m_strip;
    QScrollArea* m_scroll;
    QWidget* m_page = nullptr;
};
