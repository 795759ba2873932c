#include "capture/BundleIds.h"

#include "capture/BrowserReader.h"

#include <array>
#include <initializer_list>

namespace BundleIds {
namespace {

struct Row
{
    const char* bundleId;
    // Window classes, compared without regard to case (packagers capitalise them differently).
    std::initializer_list<const char*> classes;
    // Executable file names as /proc shows them, compared exactly.
    std::initializer_list<const char*> executables;
};

const std::array kRows{
    Row{BrowserReader::kFirefox, {"firefox", "firefox-esr"}, {"firefox", "firefox-esr", "firefox-bin"}},
    Row{BrowserReader::kZen, {"zen", "zen-alpha", "zen-beta", "zen-browser"}, {"zen", "zen-bin"}},
    Row{"com.google.Chrome",
        {"google-chrome", "google-chrome-beta", "google-chrome-unstable"},
        {"chrome", "google-chrome", "google-chrome-stable"}},
    Row{BrowserReader::kChromium, {"chromium", "chromium-browser"}, {"chromium", "chromium-browser"}},
    Row{"com.brave.Browser", {"brave-browser"}, {"brave", "brave-browser"}},
    Row{"com.microsoft.edgemac", {"microsoft-edge"}, {"msedge", "microsoft-edge"}},
    Row{"com.vivaldi.Vivaldi", {"vivaldi-stable", "vivaldi"}, {"vivaldi-bin", "vivaldi"}},
    Row{"com.operasoftware.Opera", {"opera"}, {"opera"}},
    Row{"net.imput.helium", {"helium"}, {"helium"}},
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
    const QString fileName = executable.section(QLatin1Char('/'), -1);
    for (const QString& id : {byClass(windowClass), byClass(windowInstance), byExecutable(fileName)}) {
        if (!id.isEmpty())
            return id;
    }
    return windowClass.isEmpty() ? fileName : windowClass;
}

QStringList executables(const QString& bundleId)
{
    QStringList names;
    for (const Row& row : kRows) {
        if (bundleId == QLatin1String(row.bundleId)) {
            for (const char* exe : row.executables)
                names << QLatin1String(exe);
        }
    }
    return names;
}

} // namespace BundleIds
