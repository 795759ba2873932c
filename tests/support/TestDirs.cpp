/*
 * Locates shared test data through an environment variable and reads or writes files in a per-test
 * temporary folder; both file helpers swallow open failures instead of reporting them.
 */
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString testData(const QString& relative)
{
    return qEnvironmentVariable("BRAMBIN_TEST_DATA") + QLatin1Char('/') + relative;
}

TestDir::TestDir() : m_dir(QDir::tempPath() + QStringLiteral("/brambin-test-XXXXXX")) {}

QString TestDir::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = file(name);
    // Makes missing parent folders first, so a name such as "sub/x.json" can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray TestDir::read(const QString& name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
