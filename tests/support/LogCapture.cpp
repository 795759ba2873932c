/*
 * Routes Qt messages through one process-wide handler. The constructor installs it and keeps the
 * previous handler; handler stores the lines of the chosen category in the one live capture and
 * passes all others on.
 */
#include "support/LogCapture.h"

namespace {
LogCapture* g_capture = nullptr;
QtMessageHandler g_previous = nullptr;
} // namespace

LogCapture::LogCapture(const char* category, std::function<void(const QString&)> onLine)
    : m_category(category), m_onLine(std::move(onLine))
{
    // g_capture holds a single capture, so two captures may not live at once.
    Q_ASSERT(!g_capture);
    g_capture = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
    // The static handler has no instance, so it forwards through this copy.
    g_previous = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The category name is compared by content; a message with no category is passed on.
    if (g_capture && context.category && g_capture->m_category == context.category) {
        g_capture->m_lines.append({type, message});
        if (g_capture->m_onLine)
            g_capture->m_onLine(message);
        return;
    }
    // Captured lines are not forwarded, so they are not printed.
    if (g_previous)
        g_previous(type, context, message);
}

QStringList LogCapture::texts() const
{
    QStringList out;
    for (const Line& line : m_lines)
        out.append(line.text);
    return out;
}

QStringList LogCapture::starting(const QString& prefix) const
{
    QStringList out;
    for (const Line& line : m_lines) {
        if (line.text.startsWith(prefix))
            out.append(line.text);
    }
    return out;
}
