#pragma once

#include <QString>
#include <QStringList>

// Names the browsers go by on a Linux desktop (the window class an X11 window carries, the file name of the
// running program), mapped to the bundle identifiers the library stores, so that a link plucked here and
// one plucked on a Mac name their browser alike.
namespace BundleIds {

// The bundle identifier of an application known by its window class (the WM_CLASS class, then instance)
// or else by its executable's path; an unknown application keeps its window class, or else the file name
// of its executable, so that it never passes for a browser. Empty only when all three are empty.
QString identify(const QString& windowInstance, const QString& windowClass, const QString& executable);
// The executable file names a browser runs under here; empty for browsers not made for Linux.
QStringList executables(const QString& bundleId);
// The application's name ("Firefox", "Google Chrome"); empty for browsers not made for Linux.
QString name(const QString& bundleId);

} // namespace BundleIds
