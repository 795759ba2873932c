#pragma once

#include <QFont>
#include <QStringList>

// A toast's subtitle as drawn: wrapped at word boundaries onto at most two lines (one where the toast has no
// room for more), the last elided when the text is longer still, so a sentence of advice shows whole while a
// long page title still fits.
namespace ToastSubtitle {

QStringList lines(const QString& text, const QFont& font, double width, int maxLines = 2);

} // namespace ToastSubtitle
