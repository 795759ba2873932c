/*
 * Writes plain text to Qt's application clipboard, replacing its contents with a text-only MIME
 * object.
 */
#include "linkactions/view/SystemPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void SystemPasteboard::setPlainText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new QMimeData;
    data->setText(text);
    // Qt's clipboard takes ownership of the MIME object.
    clipboard->setMimeData(data);
}
