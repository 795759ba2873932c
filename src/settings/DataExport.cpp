/*
 * Turns a format into the save panel's request, then writes the encoded links to the chosen path
 * and reports the outcome as a notice.
 */
#include "settings/DataExport.h"

#include "base/SafeFile.h"
#include "importexport/Exporter.h"
#include "store/Notice.h"

namespace DataExport {

SavePanel::Request request(const QString& format)
{
    const QString fileName = Exporter::fileName(format);
    // The text after the last dot picks the filter: a name ending ".csv" gives "csv", and a suffix
    // other than csv or html gets the JSON filter.
    const QString suffix = fileName.section(u'.', -1);
    if (suffix == QLatin1String("csv"))
        return {fileName, QStringLiteral("CSV"), {QStringLiteral("*.csv")}, suffix};
    if (suffix == QLatin1String("html"))
        return {fileName, QStringLiteral("HTML"), {QStringLiteral("*.html"), QStringLiteral("*.htm")}, suffix};
    return {fileName, QStringLiteral("JSON"), {QStringLiteral("*.json")}, suffix};
}

bool run(const QList<SavedLink>& links, const QString& format, SavePanel& panel, Notice& notice)
{
    const std::optional<QString> path = panel.choose(request(format));
    // A cancelled panel or an empty path returns false and shows no notice.
    if (!path || path->isEmpty())
        return false;
    QString error;
    if (!SafeFile::write(*path, Exporter::data(links, format), &error)) {
        notice.show(QStringLiteral("warning-circle-duotone"), QStringLiteral("Couldn't save: ") + error, {});
        return false;
    }
    notice.show(QStringLiteral("export-duotone"),
                QStringLiteral("Exported %1 link%2").arg(links.size()).arg(links.size() == 1 ? "" : "s"), {});
    return true;
}

} // namespace DataExport
