#pragma once

#include <QStringList>

class QWidget;

// What a screen reader would stumble on in a shown page, one line each: an object that takes the keyboard focus
// or a control (button, tick box, switch, tab, list item, menu) that has no name. Hidden parts are not
// read. Each line names the object's role and class and the path of named objects above it.
QStringList unnamedForReaders(QWidget& page);
