#pragma once

#include <QString>

// Facts about this build of the application.
namespace AppInfo {

// The display version compiled in, "1.1" when the build names none.
QString version();

} // namespace AppInfo
