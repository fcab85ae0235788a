// Converts one decoded GIF image into the bytes of an 8-bit bottom-up Windows bitmap file.
#include "gif/GifBitmapStream.h"

#include "gif/GifFile.h"
#include "gif/GifProgress.h"

#include <cstdint>

namespace gif {

namespace {
// Pixels start after the 14-byte file header, the 40-byte info header and 256 four-byte palette
// entries: 1078 bytes.
constexpr std::uint32_t kPixelOffset = 14 + 40 + 256 * 4;
constexpr std::uint32_t kPixelsPerMetre = 143;

// Low byte first: 0x1234 is written as 0x34, 0x12.
void PutWord(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void PutLong(std::string& out, std::uint32_t value)
{
    PutWord(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutWord(out, static_cast<std::uint16_t>(value >> 16));
}

// The file header, then the 40-byte info header with one plane, 8 bits per pixel, no compression,
// image size 0 and no used or important colour counts; a positive height marks the rows as
// bottom-up.
void PutHeaders(std::string& out, std::uint32_t width, std::uint32_t height, std::uint32_t fileSize)
{
    out += "BM";
    PutLong(out, fileSize);
    PutWord(out, 0);
    PutWord(out, 0);
    PutLong(out, kPixelOffset);

    PutLong(out, 40);
    PutLong(out, width);
    PutLong(out, height);
    PutWord(out, 1);
    PutWord(out, 8);
    PutLong(out, 0);
    PutLong(out, 0);
    PutLong(out, kPixelsPerMetre);
    PutLong(out, kPixelsPerMetre);
    PutLong(out, 0);
    PutLong(out, 0);
}

void PutPalette(std::string& out, const TColorTable& table)
{
    // All 256 entries are written whatever the table's Count, in blue, green, red, zero order.
    for (int i = 0; i < 256; ++i) {
        const TRGB& c = table.Entry(i);
        out.push_back(static_cast<char>(c.blue));
        out.push_back(static_cast<char>(c.green));
        out.push_back(static_cast<char>(c.red));
        out.push_back(0);
    }
}
} // namespace

std::string BitmapStreamOf(const TGifSubImage& image, const TGifFile& file)
{
    const TByteArray2D& pixels = image.Pixels();
    const std::size_t width = pixels.Width();
    const std::size_t height = pixels.Height();
    // Each row is padded to a multiple of 4 bytes: width 5 gives 8, so three zero bytes follow
    // each row.
    const std::size_t padded = (width + 3) / 4 * 4;
    // Both sides are at most 65535, so the size fits 64 bits; the header field keeps 32.
    const std::uint64_t fileSize = kPixelOffset + static_cast<std::uint64_t>(padded) * height;

    std::string out;
    out.reserve(static_cast<std::size_t>(fileSize));
    PutHeaders(out, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
               static_cast<std::uint32_t>(fileSize));
    PutPalette(out, image.LocalTablePresent() ? image.LocalColorTable() : file.GlobalColorTable());

    // Rows go from the last to the first because the bitmap is bottom-up; the unsigned counter
    // stops after row 1, and height 0 skips the loop.
    for (std::size_t row = height; row >= 1; --row) {
        if (width > 0)
            out.append(reinterpret_cast<const char*>(pixels.RowData(row)), width);
        out.append(padded - width, '\0');
        // Only images taller than 500 rows report progress, rising from 1/height at the first row
        // written to 1.0 at the last.
        if (height > 500)
            ReportProgress(1.0f - static_cast<float>(row - 1) / static_cast<float>(height));
    }
    return out;
}

} // namespace gif
