#pragma once

#include "base/Appearance.h"

// A desktop whose preferences a test sets; every set that changes something says so, as the portal would.
class FakeAppearance final : public Appearance
{
public:
    using Appearance::Appearance;

    ColorScheme colorScheme() const override { return m_scheme; }
    bool reduceMotion() const override { return m_reduceMotion; }

    void setColorScheme(ColorScheme scheme)
    {
        if (scheme != m_scheme) {
            m_scheme = scheme;
            emit changed();
        }
    }
    void setReduceMotion(bool reduce)
    {
        if (reduce != m_reduceMotion) {
            m_reduceMotion = reduce;
            emit changed();
        }
    }

private:
    ColorScheme m_scheme = ColorScheme::Light;
    bool m_reduceMotion = false;
};
