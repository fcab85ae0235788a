// One image of a GIF file: its descriptor, extensions, colour table and decoded pixels.
#pragma once

#include "gif/ByteArrays.h"
#include "gif/ByteBuffer.h"
#include "gif/GifColors.h"
#include "gif/GifTypes.h"

#include <cstdint>

namespace gif {

class TGifFile;
class TGifStream;

class TGifSubImage {
public:
    // colourCount must be a power of 2 from 2 to 256.
    TGifSubImage(int colourCount, const TGifFile* file);

    void LoadFromStream(TGifStream& stream);
    void SetExtensions(TExtensionList extensions);

    const TImageDescriptor& Descriptor() const { return descriptor_; }
    std::uint8_t CodeSize() const { return codeSize_; }
    bool Interlaced() const { return interlaced_; }
    bool LocalTablePresent() const { return localTablePresent_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    int DisposalMethod() const { return disposalMethod_; }
    bool Transparent() const { return transparent_; }
    const TExtensionList& Extensions() const { return extensions_; }
    const TColorTable& LocalColorTable() const { return localTable_; }
    const TByteArray2D& Pixels() const { return pixels_; }
    const TByteBuffer& Data() const { return data_; }
    const TGifFile* File() const { return file_; }

private:
    // Set from the colour count by the constructor, then replaced by the byte read in
    // LoadFromStream.
    std::uint8_t codeSize_ = 0;
    // The LZW data sub-blocks in file order; DecodeLzw reads them from the start.
    TByteBuffer data_;
    // Stored exactly as given and never deleted here; it may be nullptr.
    const TGifFile* file_;
    // Taken from the last graphic control extension, and 0 when there is none.
    int disposalMethod_ = 0;
    TExtensionList extensions_;
    bool transparent_ = false;
    TImageDescriptor descriptor_;
    bool interlaced_ = false;
    bool localTablePresent_ = false;
    int bitsPerPixel_ = 0;
    // Empty until LoadFromStream sizes it to the descriptor's width and height. Its rows are
    // numbered from 1.
    TByteArray2D pixels_{0, 0};
    // Sized to the constructor's colour count, then resized to 1 << bitsPerPixel_ on load. It is
    // read from the stream only when localTablePresent_ is set.
    TColorTable localTable_;
};

} // namespace gif
