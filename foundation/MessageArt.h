// The pictures of the message window: the icon of each message kind and the button glyphs.
#pragma once

#include <QImage>
#include <QString>

namespace foundation {

// A 32 x 32 icon by its name ("XICON_WARNING", ...); null for an unknown name.
QImage MessageIcon(const QString& name);

// A button glyph by name, matched without regard to case ("BTN_OK" or "btn_OK"); its
// bottom-left pixel holds the colour that is left transparent. Null for an unknown name.
QImage MessageButtonGlyph(const QString& name);

} // namespace foundation
