#include "design/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

bool Fonts::registerDisplay(const QString& file)
{
    return QFontDatabase::addApplicationFont(file) >= 0;
}

QFont Fonts::wordmark(qreal size)
{
    QFont display(QString::fromLatin1(kDisplayFamily));
    display.setWeight(QFont::ExtraBold);
    setSize(display, size);
    // Asking for a family that is not there still gives a font (the desktop substitutes one), so the font
    // found must be checked by name.
    if (QFontInfo(display).family() == QLatin1String(kDisplayFamily))
        return display;
    return rounded(size);
}

QFont Fonts::rounded(qreal size, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setWeight(weight);
    setSize(font, size);
    return font;
}

QFont Fonts::mono(qreal size, std::optional<QFont::Weight> weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (weight)
        font.setWeight(*weight);
    setSize(font, size);
    return font;
}

void Fonts::setSize(QFont& font, qreal size)
{
    font.setPointSizeF(size * 72.0 / 96.0);
}
