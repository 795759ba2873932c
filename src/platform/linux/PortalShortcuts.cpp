/*
 * Pure translations between the stored shortcut and the desktop portal's GlobalShortcuts terms.
 * trigger() builds the portal's trigger text from a Mac key code and Carbon modifiers.
 * assignedKeys() splits the desktop's description back into keys. backend() and holdsKeys() read
 * the portal's back end files to judge whether its shortcuts can fire. requestPath(), response()
 * and leftByEarlierStart() read the portal's paths, result codes and KDE entry names.
 */
#include "platform/linux/PortalShortcuts.h"

#include "base/KeyCodes.h"

#include <QRegularExpression>
#include <array>
#include <xkbcommon/xkbcommon.h>

namespace PortalShortcuts {
namespace {

// Links one Carbon modifier bit to its name in the XDG shortcuts standard.
struct ModifierRow
{
    quint32 carbon;
    const char* name;
};

// In the order the XDG shortcuts standard lists them.
constexpr std::array kModifiers{
    ModifierRow{KeyCodes::kCommand, "CTRL"},
    ModifierRow{KeyCodes::kOption, "ALT"},
    ModifierRow{KeyCodes::kShift, "SHIFT"},
    ModifierRow{KeyCodes::kControl, "LOGO"},
};

} // namespace

std::optional<QString> trigger(quint32 macKeyCode, quint32 carbonMask)
{
    // A key or a modifier with no X equivalent gives no trigger at all.
    const auto key = KeyCodes::toX(macKeyCode, carbonMask);
    if (!key)
        return std::nullopt;
    std::array<char, 64> name{};
    // A result of zero or less means the keysym has no name.
    if (xkb_keysym_get_name(key->keysym, name.data(), name.size()) <= 0)
        return std::nullopt;
    QStringList parts;
    // Modifiers are always written in table order, whatever the order of the mask's bits.
    for (const ModifierRow& row : kModifiers) {
        if (carbonMask & row.carbon)
            parts << QString::fromLatin1(row.name);
    }
    parts << QString::fromLatin1(name.data());
    return parts.join(QLatin1Char('+'));
}

QString requestPath(const QString& uniqueName, const QString& token)
{
    // For the unique name ":1.42" and token t, the result is
    // /org/freedesktop/portal/desktop/request/1_42/t.
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') + token;
}

QStringList assignedKeys(const QList<Bound>& shortcuts, const QString& id)
{
    for (const Bound& shortcut : shortcuts) {
        if (shortcut.id != id)
            continue;
        // Desktops list several triggers with ", " (KDE) or "; " between them.
        QString first = shortcut.triggerDescription.section(QLatin1Char(';'), 0, 0);
        // "Ctrl+Shift+D, Meta+P" or "Ctrl+Shift+D; Meta+P" both leave "Ctrl+Shift+D".
        first = first.section(QStringLiteral(", "), 0, 0).trimmed();
        QStringList keys;
        QString part;
        // Trace for "Ctrl++": the first '+' closes "Ctrl". The second '+' arrives with `part`
        // empty, so it becomes the part, and the result is [Ctrl, +].
        for (const QChar c : first) {
            // A "+" right after a separator (or first) is the key itself.
            if (c == QLatin1Char('+') && !part.isEmpty()) {
                keys << part.trimmed();
                part.clear();
            } else {
                part += c;
            }
        }
        if (!part.trimmed().isEmpty() || part == QLatin1String("+"))
            keys << (part.trimmed().isEmpty() ? part : part.trimmed());
        // Pieces that trimmed to nothing are dropped. "Ctrl+ +D" gives "Ctrl", "" and "D", and so
        // ends as [Ctrl, D].
        keys.removeAll(QString());
        return keys;
    }
    // No shortcut carries `id`.
    return {};
}

bool leftByEarlierStart(const QString& componentName)
{
    // "brambin1234_1" and "token_brambin1234_1" match. The fixed token "brambin" has no digits, so
    // it does not match.
    static const QRegularExpression kPerProcess(QStringLiteral("^(token_)?brambin[0-9]+_[0-9]+$"));
    return kPerProcess.match(componentName).hasMatch();
}

Backend backend(const QString& name, const QByteArray& description)
{
    Backend found{name, {}};
    bool inPortal = false;
    // Reads the description file line by line, watching for group headers. Only an Interfaces= key
    // inside [portal] counts, and a later one replaces an earlier one. Empty items, such as one
    // after a trailing ';', are skipped.
    for (const QByteArray& raw : description.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inPortal = line == "[portal]";
        else if (inPortal && line.startsWith("Interfaces="))
            found.interfaces =
                QString::fromUtf8(line.mid(int(qstrlen("Interfaces=")))).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return found;
}

bool holdsKeys(const QList<Backend>& backends, bool kwinRunning)
{
    const QString shortcuts = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");
    bool kde = false;
    // Any back end other than KDE's that offers shortcuts settles the answer as true. KDE's back
    // end only sets a flag. With only KDE's back end and no KWin the answer is false. With no back
    // end offering shortcuts it is true.
    for (const Backend& backend : backends) {
        if (!backend.interfaces.contains(shortcuts))
            continue;
        if (backend.name != QLatin1String("kde"))
            return true;
        kde = true;
    }
    return !kde || kwinRunning;
}

Response response(uint code)
{
    // Only codes 0 and 1 are told apart. Every other code counts as failed.
    switch (code) {
    case 0:
        return Response::Success;
    case 1:
        return Response::Cancelled;
    default:
        return Response::Failed;
    }
}

} // namespace PortalShortcuts
