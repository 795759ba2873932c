#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the messages of one logging category while it lives, instead of printing them. One at a time.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString text;
    };

    explicit LogCapture(const char* category);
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
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};
