/*
 * Builds a Look from the installed design, or light with the acid accent when none is installed,
 * and answers folder colours through that design.
 */
#include "design/Look.h"

#include "design/Design.h"

Look::Look(const QWidget* widget)
    : Look(Design::installed() ? Design::installed()->scheme(widget) : ColorScheme::Light,
           Design::installed() ? Design::installed()->accent() : AccentChoice::Acid, Design::installed())
{}

Look::Look(ColorScheme scheme, AccentChoice accent, const Design* design)
    : m_scheme(scheme), m_choice(accent), m_accent(&Accents::colors(accent)), m_design(design)
{}

FolderColor Look::folderColor(const QString& folder) const
{
    // Without a design, a folder's colour comes from FolderColors::standard by its name.
    return m_design ? m_design->folderColor(folder) : FolderColors::standard(folder);
}
