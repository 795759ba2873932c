/*
 * Writes, removes and reads the autostart desktop entry that starts the program at login. The
 * constructor fixes the entry's path once. registerItem checks the program path, builds the file
 * text through entry() and execValue(), and hands it to SafeFile::write. unregisterItem deletes
 * the file. status() reads it back and looks only for Hidden=true.
 */
#include "platform/linux/LoginItemXdg.h"

#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LoginItemXdg::LoginItemXdg(QString program, QString configHome) : m_program(std::move(program))
{
    // An empty `configHome` falls back to XDG_CONFIG_HOME. An unset or relative value then falls
    // back to ~/.config, because the XDG base directory rules ignore relative paths.
    if (configHome.isEmpty())
        configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    m_path = configHome + QStringLiteral("/autostart/brambin.desktop");
}

QString LoginItemXdg::shownPath() const
{
    const QString home = QDir::homePath() + u'/';
    // With home /home/u, the path /home/u/.config/autostart/brambin.desktop is shown as
    // ~/.config/autostart/brambin.desktop. A path outside home is shown whole.
    return m_path.startsWith(home) ? QStringLiteral("~/") + m_path.mid(home.size()) : m_path;
}

QString LoginItemXdg::execValue(const QString& program)
{
    // Inside double quotes the desktop entry format asks for a backslash before '"', '`', '$' and '\'.
    QString quoted = QStringLiteral("\"");
    // Trace for a"b$: the loop gives "a\"b\$".
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // A lone '%' would start a field code.
    quoted.replace(u'%', QStringLiteral("%%"));
    // The value is a string first, whose own escapes turn "\\" into one backslash.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return quoted;
}

QByteArray LoginItemXdg::entry(const QString& program)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Brambin\n"
                                  "Exec=%1\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(execValue(program));
    return text.toUtf8();
}

std::optional<QString> LoginItemXdg::registerItem()
{
    if (m_program.isEmpty() || !QDir::isAbsolutePath(m_program))
        return QStringLiteral("The program's location is unknown.");
    // A control character, such as a newline in the path, would break the line-based entry format,
    // so it is refused rather than escaped.
    for (const QChar c : m_program)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The program's location cannot be written into a desktop entry.");
    QString error;
    if (!SafeFile::write(m_path, entry(m_program), &error))
        return error.isEmpty() ? QStringLiteral("The autostart entry could not be written.")
                               : QStringLiteral("Couldn't write %1: %2").arg(shownPath(), error);
    return std::nullopt;
}

std::optional<QString> LoginItemXdg::unregisterItem()
{
    QFile file(m_path);
    // exists() follows a symlink, so a dangling link reports false. The link itself is checked as
    // well so that it gets removed too.
    if (!file.exists() && !QFileInfo(m_path).isSymLink())
        return std::nullopt;
    if (!file.remove())
        return QStringLiteral("Couldn't remove %1: %2").arg(shownPath(), file.errorString());
    return std::nullopt;
}

LoginItem::Status LoginItemXdg::status() const
{
    QFile file(m_path);
    // A missing or unreadable file counts as not registered.
    if (!file.open(QIODevice::ReadOnly))
        return Status::NotRegistered;
    bool inEntry = false;
    while (!file.atEnd()) {
        // Lines are read in pieces of at most 64 KiB.
        const QByteArray line = file.readLine(64 * 1024).trimmed();
        if (line.startsWith('[')) {
            // Only keys inside the [Desktop Entry] group count. A Hidden key in any other group is
            // skipped.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        // Any other Hidden value, or no Hidden key at all, leaves the entry enabled.
        if (line.left(equals).trimmed() == "Hidden" && line.mid(equals + 1).trimmed() == "true")
            return Status::NotRegistered;
    }
    return Status::Enabled;
}

QString LoginItemXdg::approvalHint() const
{
    return QStringLiteral("Allow Brambin in your desktop's Startup Applications settings");
}
