// Converts one decoded GIF image into the bytes of an 8-bit bottom-up Windows bitmap file.
#pragma once

#include <string>

namespace gif {

class TGifFile;
class TGifSubImage;

// The palette comes from the image's local table when it has one, else from the file's
// global table, always 256 entries.
std::string BitmapStreamOf(const TGifSubImage& image, const TGifFile& file);

} // namespace gif
