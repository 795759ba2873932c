#pragma once

#include <QString>
#include <QTemporaryDir>

// The path of a file under tests/data. The folder comes from the environment ctest sets, not from a
// compiled-in path, so objects built in one checkout are reused from the compiler cache by another.
QString testData(const QString& relative);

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
