#pragma once

#include "capture/FrontmostApplication.h"

// The application in front is whatever the test says; changing it notifies like the desktop would.
class FakeFrontmostApplication final : public FrontmostApplication
{
public:
    using FrontmostApplication::FrontmostApplication;

    QString appId() const override { return m_appId; }
    // Brings another application to the front; emits changed() when it differs from the current one.
    void activate(const QString& appId)
    {
        if (appId == m_appId)
            return;
        emit windowChanged();
        m_appId = appId;
        emit changed();
    }
    // Brings another window of the application in front to the front.
    void switchWindow() { emit windowChanged(); }

private:
    QString m_appId;
};
