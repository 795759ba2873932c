#pragma once

#include <QString>

// Facts about the running application.
namespace AppInfo {

// The display version: the application's version when one is set, else "1.1". Computed once per process.
QString version();

} // namespace AppInfo
