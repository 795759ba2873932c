/*
 * Maps the names a Linux desktop gives a running program (its window class and instance, and its
 * executable's file name) onto bundle identifiers through the fixed table kRows. It also answers
 * the reverse lookups of a browser's executables and display name. identify() tries the class,
 * then the instance, then the executable, and otherwise falls back to the raw class or file name;
 * the other two functions scan the table for an exact bundle id.
 */
#include "capture/BundleIds.h"

#include "capture/BrowserReader.h"

#include <array>
#include <initializer_list>

namespace BundleIds {
namespace {

struct Row
{
    const char* bundleId;
    // The application's own name, as a Mac shows it too, so links plucked on either name their source alike.
    const char* name;
    // Window classes, compared without regard to case (packagers capitalise them differently).
    std::initializer_list<const char*> classes;
    // Executable file names as /proc shows them, compared exactly.
    std::initializer_list<const char*> executables;
};

// Rows are searched in this order, so a name listed under two rows would resolve to the earlier
// one.
const std::array kRows{
    Row{BrowserReader::kFirefox, "Firefox", {"firefox", "firefox-esr"}, {"firefox", "firefox-esr", "firefox-bin"}},
    Row{BrowserReader::kZen, "Zen", {"zen", "zen-alpha", "zen-beta", "zen-browser"}, {"zen", "zen-bin"}},
    Row{"com.google.Chrome",
        "Google Chrome",
        {"google-chrome", "google-chrome-beta", "google-chrome-unstable"},
        {"chrome", "google-chrome", "google-chrome-stable"}},
    Row{BrowserReader::kChromium, "Chromium", {"chromium", "chromium-browser"}, {"chromium", "chromium-browser"}},
    Row{"com.brave.Browser", "Brave Browser", {"brave-browser"}, {"brave", "brave-browser"}},
    Row{"com.microsoft.edgemac", "Microsoft Edge", {"microsoft-edge"}, {"msedge", "microsoft-edge"}},
    Row{"com.vivaldi.Vivaldi", "Vivaldi", {"vivaldi-stable", "vivaldi"}, {"vivaldi-bin", "vivaldi"}},
    Row{"com.operasoftware.Opera", "Opera", {"opera"}, {"opera"}},
    Row{"net.imput.helium", "Helium", {"helium"}, {"helium"}},
};

QString byClass(const QString& name)
{
    if (name.isEmpty())
        return {};
    for (const Row& row : kRows) {
        for (const char* cls : row.classes) {
            if (name.compare(QLatin1String(cls), Qt::CaseInsensitive) == 0)
                return QLatin1String(row.bundleId);
        }
    }
    return {};
}

QString byExecutable(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    for (const Row& row : kRows) {
        for (const char* exe : row.executables) {
            if (fileName == QLatin1String(exe))
                return QLatin1String(row.bundleId);
        }
    }
    return {};
}

} // namespace

QString identify(const QString& windowInstance, const QString& windowClass, const QString& executable)
{
    // Only the part after the last slash counts: "/usr/lib/firefox/firefox-bin" becomes
    // "firefox-bin", which maps to Firefox; a name without a slash is kept whole.
    const QString fileName = executable.section(QLatin1Char('/'), -1);
    for (const QString& id : {byClass(windowClass), byClass(windowInstance), byExecutable(fileName)}) {
        if (!id.isEmpty())
            return id;
    }
    // An unknown program keeps its raw window class, or the executable's file name when it has no
    // class; the instance is not used as a fallback.
    return windowClass.isEmpty() ? fileName : windowClass;
}

QStringList executables(const QString& bundleId)
{
    QStringList names;
    for (const Row& row : kRows) {
        // Every matching row adds its names; an unknown bundle id yields an empty list.
        if (bundleId == QLatin1String(row.bundleId)) {
            for (const char* exe : row.executables)
                names << QLatin1String(exe);
        }
    }
    return names;
}

QString name(const QString& bundleId)
{
    for (const Row& row : kRows) {
        if (bundleId == QLatin1String(row.bundleId))
            return QLatin1String(row.name);
    }
    return {};
}

} // namespace BundleIds
