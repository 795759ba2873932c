/*
 * Finds the active output's rectangle by asking KWin two things over blocking D-Bus calls. First
 * it asks the active output's name, then for its support report. It then searches that report for
 * the named output's geometry. A missing answer, an empty name or a report without a matching
 * geometry all give no rectangle.
 */
#include "platform/linux/ActiveOutputKWin.h"

#include <QDBusMessage>
#include <QRegularExpression>

namespace {

// The compositor answers at once; one that does not is not waited on for long, as a toast waits on it.
constexpr int kAnswerWithinMs = 250;

} // namespace

ActiveOutputKWin::ActiveOutputKWin(const QDBusConnection& bus) : m_bus(bus) {}

std::optional<QRect> ActiveOutputKWin::frame() const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    // An error, a timeout or an empty reply becomes an empty string, which the callers treat as no
    // answer.
    const auto ask = [this](const QString& method) -> QString {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"),
                                                           QStringLiteral("org.kde.KWin"), method);
        // A desktop without KWin must not have the bus try to start one.
        call.setAutoStartService(false);
        const QDBusMessage answer = m_bus.call(call, QDBus::Block, kAnswerWithinMs);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
            return {};
        return answer.arguments().constFirst().toString();
    };
    const QString name = ask(QStringLiteral("activeOutputName"));
    if (name.isEmpty())
        return std::nullopt;
    return outputFrame(ask(QStringLiteral("supportInformation")), name);
}

std::optional<QRect> ActiveOutputKWin::outputFrame(const QString& report, const QString& name)
{
    static const QRegularExpression geometry(QStringLiteral("^Geometry: (-?\\d+),(-?\\d+),(\\d+)x(\\d+)$"));
    // The search starts at the Screens section, so a "Name:" line elsewhere in the report cannot
    // match.
    const qsizetype screens = report.indexOf(QLatin1String("\nScreens\n"));
    if (screens < 0)
        return std::nullopt;
    bool inOutput = false;
    for (const QStringView line : QStringView(report).mid(screens).split(u'\n')) {
        if (line.startsWith(u"Name: ")) {
            // Each "Name:" line starts a new output, and only lines after the matching one are
            // tested, until the next "Name:". For example, "Name: DP-1" followed by "Geometry:
            // -1920,0,1920x1080" gives QRect(-1920, 0, 1920, 1080).
            inOutput = line.mid(6) == name;
        } else if (inOutput) {
            const QRegularExpressionMatch match = geometry.match(line.toString());
            // Only the output's first Geometry line counts; the position may be negative, the size
            // may not.
            if (match.hasMatch())
                return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                             match.captured(4).toInt());
        }
    }
    return std::nullopt;
}
