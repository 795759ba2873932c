#include "design/Design.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "design/DesignStyle.h"
#include "design/controls/FocusRing.h"
#include "design/controls/KeyActivation.h"
#include "store/FolderColors.h"

#include <QApplication>
#include <QHash>
#include <QToolTip>
#include <QWidget>

namespace {

const Design* g_installed = nullptr;
// Widgets drawn in a fixed appearance. A hash rather than a dynamic property: looking a property up by name
// walks every static property of the class chain first, and this runs for each paint.
QHash<const QWidget*, ColorScheme> g_forced;

constexpr auto kThemeKey = "theme";

} // namespace

Design::Design(Defaults& defaults, ::Appearance& desktop, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_desktop(desktop),
      m_motion(defaults, [this] { return m_desktop.reduceMotion(); })
{
    m_scheme = m_desktop.colorScheme();
    m_accent = Accents::choice(m_defaults);
    connect(&m_desktop, &::Appearance::changed, this, &Design::refresh);
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kThemeKey))
            Prefs::applyTheme(m_defaults, *this);
        else if (key == QLatin1String(Accents::kKey))
            refresh();
    });
}

Design::~Design()
{
    if (g_installed == this)
        g_installed = nullptr;
}

void Design::install()
{
    g_installed = this;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Fusion draws with the palette it is given; a desktop style may ignore it for its own colours. Menus
        // and scroll bars are drawn by our own style over it.
        QApplication::setStyle(new DesignStyle);
        // Controls that draw no focus ring of their own get the shared one while the keyboard is on them.
        FocusRing::install();
        // Return presses the focused button, as Space does.
        KeyActivation::install();
    }
    repaint();
}

const Design* Design::installed()
{
    return g_installed;
}

void Design::apply(Theme::Appearance appearance)
{
    m_theme = appearance;
    refresh();
}

ColorScheme Design::scheme(const QWidget* widget) const
{
    if (!g_forced.isEmpty()) {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            const auto forced = g_forced.constFind(w);
            if (forced != g_forced.constEnd())
                return *forced;
        }
    }
    return m_scheme;
}

AccentChoice Design::accent() const
{
    // Every write of the key goes through the defaults, which say so at once (see the constructor), so the
    // accent kept here is always what a fresh reading would give, without reading it for every colour.
    return m_accent;
}

bool Design::compositing() const
{
    return !m_compositing || m_compositing();
}

bool Design::reduceMotion() const
{
    return m_desktop.reduceMotion();
}

FolderColor Design::folderColor(const QString& folder) const
{
    return m_folderColors ? m_folderColors->color(folder) : FolderColors::standard(folder);
}

void Design::setFolderColors(const FolderColors* colors)
{
    if (m_folderColors)
        disconnect(m_folderColors, nullptr, this, nullptr);
    m_folderColors = colors;
    if (colors)
        connect(colors, &FolderColors::pickedChanged, this, [this] {
            repaint();
            emit changed();
        });
    repaint();
}

void Design::forceScheme(QWidget* widget, ColorScheme scheme)
{
    if (!g_forced.contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget] { g_forced.remove(widget); });
    g_forced.insert(widget, scheme);
    widget->setPalette(palette(scheme, g_installed ? g_installed->accent() : AccentChoice::Acid));
    widget->update();
}

void Design::refresh()
{
    ColorScheme scheme = m_desktop.colorScheme();
    if (m_theme == Theme::Appearance::Light)
        scheme = ColorScheme::Light;
    else if (m_theme == Theme::Appearance::Dark)
        scheme = ColorScheme::Dark;
    const AccentChoice accentNow = Accents::choice(m_defaults);
    if (scheme == m_scheme && accentNow == m_accent)
        return;
    m_scheme = scheme;
    m_accent = accentNow;
    repaint();
    emit changed();
}

void Design::repaint()
{
    if (g_installed != this || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QPalette appPalette = palette(m_scheme, m_accent);
    QApplication::setPalette(appPalette);
    QToolTip::setPalette(appPalette);
    for (auto forced = g_forced.cbegin(); forced != g_forced.cend(); ++forced)
        const_cast<QWidget*>(forced.key())->setPalette(palette(forced.value(), m_accent));
    // A palette change repaints Qt's widgets; ours draw from the tokens and may see no palette change at all
    // (a folder colour), so every widget is asked; the repaint is coalesced and covers only what shows.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        widget->update();
}

QPalette Design::palette(ColorScheme scheme, AccentChoice accent)
{
    const auto c = [scheme](const ColorPair& pair) { return pair.resolve(scheme); };
    const AccentColors& accentColors = Accents::colors(accent);
    QPalette p;
    p.setColor(QPalette::Window, c(DS::window));
    p.setColor(QPalette::WindowText, c(DS::ink));
    p.setColor(QPalette::Base, c(DS::card));
    p.setColor(QPalette::AlternateBase, c(DS::field));
    p.setColor(QPalette::Text, c(DS::text));
    p.setColor(QPalette::PlaceholderText, c(DS::faint));
    p.setColor(QPalette::Button, c(DS::card));
    p.setColor(QPalette::ButtonText, c(DS::ink));
    p.setColor(QPalette::BrightText, c(DS::danger));
    p.setColor(QPalette::ToolTipBase, c(DS::card));
    p.setColor(QPalette::ToolTipText, c(DS::ink));
    p.setColor(QPalette::Highlight, c(accentColors.fill));
    p.setColor(QPalette::HighlightedText, c(accentColors.onFill));
    p.setColor(QPalette::Link, c(accentColors.color));
    p.setColor(QPalette::LinkVisited, c(accentColors.color));
    // Fusion's bevels and frames.
    p.setColor(QPalette::Light, c(DS::card));
    p.setColor(QPalette::Midlight, c(DS::field));
    p.setColor(QPalette::Mid, c(DS::border));
    p.setColor(QPalette::Dark, c(DS::border));
    p.setColor(QPalette::Shadow, c(DS::line));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(DS::faint));
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(DS::field));
    return p;
}
