#pragma once

#include "base/Theme.h"

#include <QList>

// Records every appearance it is asked to apply, oldest first.
class FakeTheme final : public Theme
{
public:
    void apply(Appearance appearance) override { applied.append(appearance); }

    QList<Appearance> applied;
};
