/*
 * Answers system facts from files under m_root and from the desktop string given at construction,
 * so tests can point it at a fake tree. osRelease picks the os-release file in force, and
 * osReleaseValue parses its shell-like assignments. A missing or unreadable file yields empty
 * strings, which systemName replaces with "Linux".
 */
#include "platform/linux/SystemFactsLinux.h"

#include <QFile>
#include <QSysInfo>

namespace {

QByteArray readSmall(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so the fact it holds comes out empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // These files are a few hundred bytes; a bound keeps a strange one from being read whole.
    return file.read(64 * 1024);
}

} // namespace

SystemFactsLinux::SystemFactsLinux(QString root, QString currentDesktop)
    : m_root(std::move(root)), m_desktop(std::move(currentDesktop))
{}

QString SystemFactsLinux::osRelease(const QByteArray& key) const
{
    // /etc/os-release is tried first, so it overrides the copy in /usr/lib.
    for (const char* path : {"etc/os-release", "usr/lib/os-release"}) {
        QFile file(m_root + QLatin1Char('/') + QLatin1String(path));
        // The first file that exists is the one in force.
        if (file.exists())
            return osReleaseValue(readSmall(file.fileName()), key);
    }
    return {};
}

QString SystemFactsLinux::systemName() const
{
    const QString name = osRelease("PRETTY_NAME");
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

QString SystemFactsLinux::distribution() const
{
    return osRelease("NAME");
}

QString SystemFactsLinux::desktop() const
{
    // Example: "ubuntu:GNOME" gives "ubuntu/GNOME", and empty entries such as the one in "KDE::"
    // are dropped.
    return m_desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QString SystemFactsLinux::modelName() const
{
    // Trailing whitespace and newlines are dropped; the result is empty when the file is absent.
    return QString::fromUtf8(readSmall(m_root + QStringLiteral("/sys/class/dmi/id/product_name"))).trimmed();
}

QString SystemFactsLinux::architecture() const
{
    return QSysInfo::currentCpuArchitecture();
}

QString SystemFactsLinux::osReleaseValue(const QByteArray& text, const QByteArray& key)
{
    QString found;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // Matching on the key plus '=' keeps NAME from matching PRETTY_NAME= or NAMEX= lines.
        if (line.isEmpty() || line.startsWith('#') || !line.startsWith(key + '='))
            continue;
        const QByteArray value = line.mid(key.size() + 1);
        QByteArray out;
        if (!value.isEmpty() && (value[0] == '"' || value[0] == '\'')) {
            const char quote = value[0];
            // Copies up to the matching closing quote, or to the end of the line when none
            // follows; text after the closing quote is dropped.
            for (qsizetype i = 1; i < value.size() && value[i] != quote; ++i) {
                // Only double quotes honour backslashes: NAME="A\"B" yields A"B, while inside
                // single quotes a backslash is kept as written.
                if (quote == '"' && value[i] == '\\' && i + 1 < value.size())
                    ++i;
                out += value[i];
            }
        } else {
            out = value;
        }
        // A later assignment wins, as in a shell.
        found = QString::fromUtf8(out);
    }
    // Empty when no line assigns the key.
    return found;
}
