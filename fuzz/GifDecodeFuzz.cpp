// Fuzz target: the GIF reader and the bitmap conversion over arbitrary file bytes.
#include "gif/ByteArrays.h"
#include "gif/GifBitmapStream.h"
#include "gif/GifFile.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared sizes up to 65535 x 65535 would otherwise ask for 4 GiB at once.
    gif::SetMaxBlockSize(std::size_t{16} << 20);
    gif::TGifFile file;
    try {
        file.LoadFromStream(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const gif::EGifException&) {
        return 0;
    } catch (const gif::EIndexOutOfBounds&) {
        return 0;
    } catch (const gif::ENotEnoughMemory&) {
        return 0;
    }
    for (int n = 1; n <= file.ImageCount(); ++n) {
        const std::string bitmap = gif::BitmapStreamOf(file.Image(n), file);
        const auto& pixels = file.Image(n).Pixels();
        if (bitmap.size() != 1078 + (pixels.Width() + 3) / 4 * 4 * pixels.Height())
            __builtin_trap();
    }
    return 0;
}
