#pragma once

#include "support/TestDirs.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

// A harmless program (a copy of sleep) running under another program's file name, such as a browser's, for
// code that recognises applications by their executable. Ends when the object goes.
class ProgramUnderName
{
public:
    explicit ProgramUnderName(const QString& fileName)
    {
        const QString path = m_dir.file(fileName);
        if (QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), path)) {
            m_process.start(path, {QStringLiteral("600")});
            m_process.waitForStarted();
        }
    }
    ~ProgramUnderName() { stop(); }

    // The process id; 0 when it could not be started.
    qint64 pid() const { return m_process.processId(); }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    TestDir m_dir;
    QProcess m_process;
};
