// Reading the extension blocks that precede an image or the end of a GIF file.
#pragma once

#include "gif/GifTypes.h"

#include <cstdint>
#include <optional>

namespace gif {

class TGifStream;

// While `current` is "!", reads one extension block into `list` and the byte after it.
// Returns the first byte that is not "!", or nothing when the file ends inside the blocks.
std::optional<std::uint8_t> ReadExtensions(TGifStream& stream, std::optional<std::uint8_t> current,
                                           TExtensionList& list);

} // namespace gif
