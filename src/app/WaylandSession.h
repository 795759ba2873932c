#pragma once

#include <QString>
#include <QtGlobal>

// The desktop session is a Wayland one, whether the application's windows run on Wayland or through XWayland.
inline bool waylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
