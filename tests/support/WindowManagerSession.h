#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Openbox on the test's private X server, so windows are placed, activated and given the keyboard as on a
// desktop. Openbox runs its start-up command once it manages the screen; windows shown before that would be
// placed and activated by nobody, so start() waits for it.
class WindowManagerSession
{
public:
    ~WindowManagerSession()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }
    // False when openbox did not start or never came to manage the screen.
    bool start()
    {
        if (!m_ready.isValid())
            return false;
        const QString ready = m_ready.filePath(QStringLiteral("ready"));
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                    QStringLiteral("touch ") + ready});
        return m_process.waitForStarted() && QTest::qWaitFor([&] { return QFile::exists(ready); }, 20000);
    }

private:
    QProcess m_process;
    QTemporaryDir m_ready;
};
