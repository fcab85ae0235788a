// Any bytes as an agency logo bitmap: read as a bitmap only (never guessed from the content) or
// refused, and scaled to the logo's place as the windows and the receipt draw it.
#include "platform/PictureFormats.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QImage image = platform::LoadPicture("bmp", bytes);
        if (image.isNull())
            __builtin_trap();
        (void)image.scaled(214, 53, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (const platform::EInvalidGraphic&) {
    }
    return 0;
}
