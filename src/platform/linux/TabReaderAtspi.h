#pragma once

#include "capture/PageSearch.h"
#include "capture/TabReader.h"
#include "platform/linux/FrontWindow.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <optional>

// An element on the accessibility bus: the bus name of the application that owns it and its object path.
struct AtspiReference
{
    QString service;
    QDBusObjectPath path;
};
Q_DECLARE_METATYPE(AtspiReference)
QDBusArgument& operator<<(QDBusArgument& argument, const AtspiReference& reference);
const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiReference& reference);

// Reads a browser's front tab through AT-SPI, the desktop accessibility interface on D-Bus: it finds the
// browser among the applications on the accessibility bus by process (the front window's own process first,
// then every other instance of that browser), takes the window the desktop has in front and searches it for
// the page that is showing (PageSearch). Every browser here is read this way. Reads run one at a time on a
// thread of their own, because every step is a blocking call into the browser.
class TabReaderAtspi final : public QObject, public TabReader
{
    Q_OBJECT
public:
    struct Options
    {
        // The accessibility bus address; by default the session bus's org.a11y.Bus is asked.
        std::function<QString()> busAddress;
        // The application id of a process; by default named by its executable.
        std::function<QString(qint64 pid)> identify;
        // The wait before each retry; by default the reader thread sleeps.
        PageSearch::Pause pause;
        // The window in front when a read starts, asked on the main thread; by default the desktop says nothing
        // and the browser's own active mark decides.
        std::function<FrontWindow()> frontWindow;
    };

    explicit TabReaderAtspi(QObject* parent = nullptr);
    TabReaderAtspi(Options options, QObject* parent = nullptr);
    ~TabReaderAtspi() override;

    void read(const QString& appId, Done done) override;
    // True when the desktop's accessibility support is switched on: browsers build their accessibility
    // tree only then.
    bool accessibilityAllowed() const override;
    bool readsThroughAccessibility(const QString&) const override { return true; }

    // The window whose frame carries the active state, as the applications on the accessibility bus tell it:
    // its process, title and place. Asked on the calling thread; empty when no application says.
    FrontWindow activeWindow() const;

    // Registers the D-Bus types used here; called by the constructors, public for fakes of the bus.
    static void registerTypes();

private:
    Result readNow(const QString& appId, const FrontWindow& front);
    std::optional<QDBusConnection> accessibilityBus() const;

    Options m_options;
    QThreadPool m_thread;
};
