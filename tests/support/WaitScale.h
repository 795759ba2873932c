#pragma once

#include <QtGlobal>

// The factor the suite puts on every time limit (BRAMBIN_WAIT_SCALE, which CTest sets for a busy or slow
// machine and the sanitizers); 1 when the test runs on its own.
inline int waitScale()
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("BRAMBIN_WAIT_SCALE", &ok);
    return ok && scale > 0 ? scale : 1;
}

// A limit of `ms` on an idle machine, stretched to what this one needs.
inline int waitLimit(int ms)
{
    return ms * waitScale();
}
