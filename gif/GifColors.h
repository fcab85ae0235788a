// The colour table of a GIF file or image: a colour count and 256 preset entries.
#pragma once

#include <array>
#include <cstdint>

namespace gif {

class TGifStream;

struct TRGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

class TColorTable {
public:
    // Presets the entries for n = 0 or 2 (black, white), 16 (the standard colours) and 256
    // (grey ramp); the others start black.
    explicit TColorTable(int n);

    int Count() const { return count_; }
    void SetCount(int n);
    const TRGB& Entry(int i) const;
    // Count x 3 bytes of red, green, blue.
    void ReadFrom(TGifStream& stream);

private:
    int count_ = 0;
    std::array<TRGB, 256> entries_{};
};

} // namespace gif
