// Fuzz target: the JPEG loader over arbitrary file bytes.
#include "platform/JpegPicture.h"
#include "platform/PictureFormats.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Keep the declared picture small enough for the fuzzer's memory limit.
    if (size > 200000)
        return 0;
    try {
        const QImage image = platform::DecodeJpeg(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        if (image.isNull())
            __builtin_trap();
    } catch (const platform::EInvalidGraphic&) {
    }
    return 0;
}
