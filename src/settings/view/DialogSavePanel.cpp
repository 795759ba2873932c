/*
 * Asks for a save path with a modal Qt file dialog over the parent's window, starting in the
 * documents folder or else home, and returns the chosen path or nothing when cancelled.
 */
#include "settings/view/DialogSavePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

std::optional<QString> DialogSavePanel::choose(const Request& request)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(m_parent ? m_parent->window() : nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(folder);
    // A filter name "Links" with patterns *.json and *.csv reads "Links (*.json *.csv)".
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.patterns.join(u' ') + u')');
    dialog.setDefaultSuffix(request.suffix);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
