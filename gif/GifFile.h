// A whole GIF file: logical screen, global colour table and its images in file order.
#pragma once

#include "gif/GifColors.h"
#include "gif/GifSubImage.h"
#include "gif/GifTypes.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace gif {

class TGifStream;

class TGifFile {
public:
    TGifFile();

    // The GIF bytes, read from their start.
    void LoadFromStream(std::string_view bytes);

    // The n-th image, 1-based; EGifException "List index out of bounds (n - 1)" outside the list.
    const TGifSubImage& Image(int n) const;
    int ImageCount() const { return static_cast<int>(images_.size()); }

    const std::array<char, 3>& Signature() const { return signature_; }
    const std::array<char, 3>& Version() const { return version_; }
    const TLogicalScreen& Screen() const { return screen_; }
    bool GlobalTablePresent() const { return globalTablePresent_; }
    const TColorTable& GlobalColorTable() const { return globalTable_; }
    int BitsPerPixel() const { return bitsPerPixel_; }

private:
    void ReadHeader(TGifStream& stream);
    void ReadBlocks(TGifStream& stream);

    std::array<char, 3> signature_{'G', 'I', 'F'};
    std::array<char, 3> version_{'8', '7', 'a'};
    TLogicalScreen screen_;
    bool globalTablePresent_ = true;
    TColorTable globalTable_{0};
    int bitsPerPixel_ = 1;
    std::vector<std::unique_ptr<TGifSubImage>> images_;
};

} // namespace gif
