// Decoding of JPEG pictures through libjpeg, the loader behind the "jpeg" and "jpg" extensions.
#pragma once

#include <QImage>

class QByteArray;

namespace platform {

// Grey pictures come back as 8-bit grey, colour and CMYK ones as 24-bit RGB;
// damaged or cut data raise EInvalidGraphic with libjpeg's own message.
QImage DecodeJpeg(const QByteArray& bytes);

} // namespace platform
