#pragma once

#include <QObject>
#include <QString>

// The application the user is working in, as the capture shortcut needs it: which one is in front, and
// when that changes.
class FrontmostApplication : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The application id of the application in front (browsers are named by their stored identifiers,
    // e.g. "org.mozilla.firefox"); empty when none can be told.
    virtual QString appId() const = 0;

signals:
    // Emitted on the main thread whenever another application comes to the front.
    void changed();
    // Emitted on the main thread whenever another window comes to the front, of the same application or not
    // (before changed() when the application changes too).
    void windowChanged();
};
