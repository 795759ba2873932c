#pragma once

// The application's light or dark appearance, set as a whole so that every window follows at once. Core
// code decides which appearance applies; the user interface supplies the implementation.
class Theme
{
public:
    enum class Appearance
    {
        Light,
        Dark,
        System
    };

    virtual ~Theme() = default;
    // System: follow the desktop's own light or dark mode.
    virtual void apply(Appearance appearance) = 0;
};
