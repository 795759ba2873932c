#pragma once

#include <QString>
#include <QTemporaryDir>

// A private temporary folder for one test, removed when the object goes.
class TestDir
{
public:
    TestDir();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Writes `bytes` to `name` inside the folder, creating sub-folders; returns the full path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};
