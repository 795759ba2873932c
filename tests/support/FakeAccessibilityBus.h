#pragma once

#include "platform/linux/TabReaderAtspi.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QRect>
#include <QStringList>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>

// Accessible elements served on a private bus the way AT-SPI serves them: the registry's root lists the
// applications, each application its windows, and so on down to the pages. The same bus plays the session
// bus, where the desktop says where the accessibility bus is and whether it is switched on. Two connections
// serve it, so that two instances of one browser have a bus name each.
class FakeAccessibilityBus final : public QDBusVirtualObject
{
public:
    // The state words' bits of the active window and of what is on screen.
    static constexpr uint kActiveBit = 1u << 1, kShowingBit = 1u << 25;

    QString address;
    std::atomic<bool> enabled = true;

    struct Element
    {
        uint role = 0;
        QString name = {};
        QString docUrl = {};
        bool active = false;
        bool showing = true;
        QStringList children = {}; // object paths on the connection that serves this element
        // Chromium's way before an assistive technology shows itself: its windows have no children to give.
        bool asleep = false;
        QList<AtspiReference> references = {}; // children on other connections (the registry's applications)
        QRect extents = {};                    // the place on the screen, in screen coordinates
    };

    void set(const QString& path, Element element)
    {
        const std::lock_guard lock(m_mutex);
        m_elements[path] = std::move(element);
    }
    void update(const QString& path, const std::function<void(Element&)>& change)
    {
        const std::lock_guard lock(m_mutex);
        change(m_elements[path]);
    }
    // One Firefox with two windows: one behind, and one in front showing its second of three tabs. Every tab's
    // page is in the tree, as Firefox keeps them; only the front tab's is showing. `service` is the bus name of
    // the connection that serves this object.
    void setFirefox(const QString& service)
    {
        const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
        const QString path = QStringLiteral("/org/a11y/atspi/accessible/");
        constexpr uint kApplication = 75, kFrame = 23, kPanel = 39, kDocument = 95;
        set(root, {.references = {{service, QDBusObjectPath(path + "browser")}}});
        set(path + "browser", {kApplication, "Firefox", {}, false, true, {path + "back", path + "front"}});
        set(path + "back", {kFrame, "Old — Mozilla Firefox", {}, false, true, {path + "back/doc"}});
        set(path + "back/doc", {kDocument, "Old", "https://old.example/", false, true, {}});
        set(path + "front", {kFrame, "Front page — Mozilla Firefox", {}, true, true, {path + "front/tabs"}});
        set(path + "front/tabs", {kPanel, {}, {}, false, true, {path + "front/1", path + "front/2", path + "front/3"}});
        set(path + "front/1", {kDocument, "First tab", "https://first.example/", false, false, {}});
        set(path + "front/2", {kDocument, "Front page", "https://front.example/a?b=1", false, true, {}});
        set(path + "front/3", {kDocument, "Third tab", "https://third.example/", false, false, {}});
    }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_elements.clear();
        m_woken = false;
    }
    bool woken() const { return m_woken; }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.path() == "/org/a11y/bus") {
            if (message.member() == "GetAddress")
                connection.send(message.createReply(address));
            else if (message.arguments() == QVariantList{"org.a11y.Status", "IsEnabled"})
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(enabled.load()))));
            else
                return false;
            return true;
        }
        const std::lock_guard lock(m_mutex);
        const auto found = m_elements.find(message.path());
        if (found == m_elements.end())
            return false;
        const Element& element = found->second;
        const QString member = message.member();
        QVariantList out;
        if (member == "GetChildren") {
            QList<AtspiReference> references = element.references;
            for (const QString& path : element.children) {
                const bool hidden = element.asleep && !m_woken;
                references.append({connection.baseService(), QDBusObjectPath(hidden ? "/org/a11y/atspi/null" : path)});
            }
            out << QVariant::fromValue(references);
        } else if (member == "GetRole") {
            out << element.role;
        } else if (member == "GetState") {
            const uint word = (element.active ? kActiveBit : 0) | (element.showing ? kShowingBit : 0);
            out << QVariant::fromValue(QList<uint>{word, 0u});
        } else if (member == "GetAttributes") {
            m_woken = true;
            out << QVariant::fromValue(QMap<QString, QString>{});
        } else if (member == "GetExtents") {
            QDBusArgument extents;
            extents.beginStructure();
            extents << element.extents.x() << element.extents.y() << element.extents.width()
                    << element.extents.height();
            extents.endStructure();
            out << QVariant::fromValue(extents);
        } else if (member == "GetAttributeValue") {
            out << (message.arguments().value(0).toString() == "DocURL" ? element.docUrl : QString());
        } else if (member == "Get") {
            out << QVariant::fromValue(QDBusVariant(element.name));
        } else {
            return false;
        }
        connection.send(message.createReply(out));
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::map<QString, Element> m_elements;
    std::atomic<bool> m_woken = false;
};
