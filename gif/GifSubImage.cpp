// One image of a GIF file: its descriptor, extensions, colour table and decoded pixels.
#include "gif/GifSubImage.h"

#include "gif/GifStream.h"
#include "gif/LzwDecoder.h"

#include <string>

namespace gif {

namespace {
// Returns the exponent of colourCount, raised to at least 2 because LZW codes start at 2 bits. For
// example, 2 colours give 2, 16 give 4, and 12 matches no power and throws.
int CodeSizeOf(int colourCount)
{
    for (int bits = 1; bits <= 8; ++bits)
        if (colourCount == 1 << bits)
            return bits < 2 ? 2 : bits;
    throw EGifException("Number of colors (" + std::to_string(colourCount) + ") wrong; must be a power of 2");
}
} // namespace

TGifSubImage::TGifSubImage(int colourCount, const TGifFile* file)
    : codeSize_(static_cast<std::uint8_t>(CodeSizeOf(colourCount))), file_(file), localTable_(colourCount)
{
}

void TGifSubImage::SetExtensions(TExtensionList extensions)
{
    extensions_ = std::move(extensions);
    // Both flags are reset before the scan, so a list without a graphic control clears values left
    // by an earlier call. Each graphic control found overwrites them, so the last one wins.
    disposalMethod_ = 0;
    transparent_ = false;
    for (const TExtension& extension : extensions_) {
        if (extension.kind != ekGraphicControl)
            continue;
        const TGraphicControl control = extension.GraphicControl();
        // Bits 2 to 4 of packed hold the disposal method and bit 0 holds the transparency flag.
        // For example, packed 0x09 gives disposal 2 and transparent.
        disposalMethod_ = (control.packed >> 2) & 7;
        transparent_ = (control.packed & 1) != 0;
    }
}

void TGifSubImage::LoadFromStream(TGifStream& stream)
{
    std::uint8_t raw[9];
    stream.ReadBuffer(raw, sizeof raw);
    descriptor_ = {LittleWord(raw), LittleWord(raw + 2), LittleWord(raw + 4), LittleWord(raw + 6), raw[8]};
    localTablePresent_ = (descriptor_.packed & 0x80) != 0;
    interlaced_ = (descriptor_.packed & 0x40) != 0;
    bitsPerPixel_ = (descriptor_.packed & 7) + 1;
    // The table is sized from the descriptor even when no local table follows. For example, low
    // bits 2 give 3 bits per pixel and 8 entries.
    localTable_.SetCount(1 << bitsPerPixel_);
    if (localTablePresent_)
        localTable_.ReadFrom(stream);

    pixels_ = TByteArray2D(descriptor_.width, descriptor_.height);
    // A missing code-size byte becomes 0, which DecodeLzw rejects with "Bad code Size".
    codeSize_ = stream.ReadByte().value_or(0);
    for (std::string& block : stream.ReadSubBlocks())
        data_.Add(std::move(block));
    DecodeLzw(codeSize_, data_, pixels_, interlaced_);
}

} // namespace gif
