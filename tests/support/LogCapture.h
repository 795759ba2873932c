#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// Collects the messages of one logging category while it lives, instead of printing them. One at a time.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString text;
    };

    // `onLine`, when given, sees every line of the category as it is logged, on the thread that logs it.
    explicit LogCapture(const char* category, std::function<void(const QString&)> onLine = {});
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<Line>& lines() const { return m_lines; }
    QStringList texts() const;
    // The texts of the lines that start with `prefix`.
    QStringList starting(const QString& prefix) const;
    void clear() { m_lines.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QByteArray m_category;
    std::function<void(const QString&)> m_onLine;
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};
