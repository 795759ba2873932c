#pragma once

#include <QObject>

// Light or dark: what a colour pair resolves against.
enum class ColorScheme
{
    Light,
    Dark,
};

// What the desktop asks of the application's look: its light or dark preference and whether it wants
// animations off. A desktop that says nothing reads light, with animations on. The platform layer watches
// the desktop and says `changed()` after either answer changed.
class Appearance : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;
    // True when the desktop has animations switched off.
    virtual bool reduceMotion() const = 0;

signals:
    void changed();
};
