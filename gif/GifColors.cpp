// The colour table of a GIF file or image: a colour count and 256 preset entries.
#include "gif/GifColors.h"

#include "gif/GifStream.h"
#include "gif/GifTypes.h"

#include <string>

namespace gif {

namespace {
// The 16 preset colours, in the order a 16-entry table receives them.
constexpr std::array<TRGB, 16> kStandardColours{{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
    {192, 192, 192}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};
}

TColorTable::TColorTable(int n)
{
    // For 0 and 2 entry 0 stays black from the value-initialised array and only entry 1 becomes
    // white.
    if (n == 0 || n == 2) {
        entries_[1] = {255, 255, 255};
    } else if (n == 16) {
        for (std::size_t i = 0; i < kStandardColours.size(); ++i)
            entries_[i] = kStandardColours[i];
    } else if (n == 256) {
        for (int i = 0; i < 256; ++i)
            entries_[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
    }
    // The count is checked only after the presets are written, so a bad n still raises from the
    // constructor.
    SetCount(n);
}

void TColorTable::SetCount(int n)
{
    // Only the range 0 to 256 is checked: 300 or -1 raise, while 3 is accepted.
    if (n < 0 || n > static_cast<int>(entries_.size()))
        throw EGifException("Number of colors (" + std::to_string(n) + ") wrong; must be a power of 2");
    count_ = n;
}

const TRGB& TColorTable::Entry(int i) const
{
    // at() rejects indices outside 0 to 255 with std::out_of_range; indices past Count but inside
    // the array return their preset.
    return entries_.at(static_cast<std::size_t>(i));
}

void TColorTable::ReadFrom(TGifStream& stream)
{
    // Reads exactly count_ triples, overwriting the presets from entry 0 up.
    for (int i = 0; i < count_; ++i) {
        std::uint8_t rgb[3];
        stream.ReadBuffer(rgb, sizeof rgb);
        entries_[i] = {rgb[0], rgb[1], rgb[2]};
    }
}

} // namespace gif
