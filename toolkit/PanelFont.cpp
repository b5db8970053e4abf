/*
 * Sizes the font in pixels, so the screen's DPI does not scale it.
 */
#include "PanelFont.h"

QFont PanelFont(int Pixels)
{
    QFont Font("Sans Serif");
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(Pixels);
    Font.setStretch(QFont::Condensed);
    return Font;
}
