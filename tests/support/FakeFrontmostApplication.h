#pragma once

#include "capture/FrontmostApplication.h"

// The application in front is whatever the test says; changing it notifies like the desktop would.
class FakeFrontmostApplication final : public FrontmostApplication
{
public:
    using FrontmostApplication::FrontmostApplication;

    QString bundleId() const override { return m_bundleId; }
    // Brings another application to the front; emits changed() when it differs from the current one.
    void activate(const QString& bundleId)
    {
        if (bundleId == m_bundleId)
            return;
        emit windowChanged();
        m_bundleId = bundleId;
        emit changed();
    }
    // Brings another window of the application in front to the front.
    void switchWindow() { emit windowChanged(); }

private:
    QString m_bundleId;
};
