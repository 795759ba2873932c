/*
 * Gives the setup window's display face at a point size, taken from Fonts::wordmark.
 */
#include "design/SetupPalette.h"

#include "design/Fonts.h"

QFont OB::display(qreal size)
{
    // The size passes through unchanged.
    return Fonts::wordmark(size);
}
