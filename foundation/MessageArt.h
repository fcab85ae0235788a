// The pictures the programs carry as resources: the message icons, the glyphs of the round
// buttons of every window and the institution's logo.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace foundation {

// A 32 x 32 icon by its name ("XICON_WARNING", ...); null for an unknown name.
QImage MessageIcon(const QString& name);

// A button glyph by name, matched without regard to case ("BTN_OK" or "btn_OK"): those of the
// message window's buttons and BTN_ENVIAR, BTN_RECIBO, BTN_SAIR, BTN_FECHAR for the main and
// transfer windows (whose Ajuda and Cancelar take BTN_HELP and BTN_CANCEL). Its bottom-left
// pixel holds the colour that is left transparent. 18 x 18 logical pixels, drawn at the
// application's device pixel ratio. Null for an unknown name.
QImage MessageButtonGlyph(const QString& name);

// The agency's mark on its dark blue ground, as the main and transfer windows show it: `size` in
// the window's pixels, drawn at `ratio` device pixels each so it is as sharp as the window's text.
QImage TirnLogo(QSize size, qreal ratio);

// A glyph for a colour button from an antialiased picture: edges blended onto a neutral grey,
// faint pixels and the bottom-left pixel in the colour that is left transparent. It keeps the
// art's device pixel ratio, so art drawn for a sharper screen shows at its size there.
QImage KeyedButtonGlyph(const QImage& art);

} // namespace foundation
