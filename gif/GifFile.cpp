// A whole GIF file: logical screen, global colour table and its images in file order.
#include "gif/GifFile.h"

#include "gif/GifExtension.h"
#include "gif/GifStream.h"

#include <string>

namespace gif {

namespace {
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;

bool KnownVersion(const std::string& version)
{
    return version == "87a" || version == "89a" || version == "87A" || version == "89A";
}
} // namespace

TGifFile::TGifFile() = default;

const TGifSubImage& TGifFile::Image(int n) const
{
    if (n < 1 || n > ImageCount())
        throw EGifException("List index out of bounds (" + std::to_string(n - 1) + ")");
    return *images_[static_cast<std::size_t>(n - 1)];
}

void TGifFile::LoadFromStream(std::string_view bytes)
{
    TGifStream stream(bytes);
    ReadHeader(stream);
    ReadBlocks(stream);
}

// The signature is kept as read, unchecked.
void TGifFile::ReadHeader(TGifStream& stream)
{
    const std::string head = stream.ReadUpTo(6);
    if (head.size() < 6 || !KnownVersion(head.substr(3)))
        throw EGifException("Gif Version must be 87a or 89a");
    std::copy(head.begin(), head.begin() + 3, signature_.begin());
    std::copy(head.begin() + 3, head.end(), version_.begin());

    std::uint8_t raw[7];
    stream.ReadBuffer(raw, sizeof raw);
    screen_ = {LittleWord(raw), LittleWord(raw + 2), raw[4], raw[5], raw[6]};
    globalTablePresent_ = (screen_.packed & 0x80) != 0;
    bitsPerPixel_ = (screen_.packed & 7) + 1;
    globalTable_.SetCount(1 << bitsPerPixel_);
    if (globalTablePresent_)
        globalTable_.ReadFrom(stream);
}

// An unknown byte where a block should begin, or the end of the file, ends the reading;
// the images read so far stay.
void TGifFile::ReadBlocks(TGifStream& stream)
{
    std::optional<std::uint8_t> current = stream.ReadByte();
    std::optional<std::size_t> previousTurn;
    while (current && *current != kTrailer) {
        if (stream.AtEnd() || previousTurn == stream.Position())
            break;
        previousTurn = stream.Position();
        TExtensionList extensions;
        current = ReadExtensions(stream, current, extensions);
        if (current != kImageSeparator)
            continue;
        auto image = std::make_unique<TGifSubImage>(globalTable_.Count(), this);
        image->SetExtensions(std::move(extensions));
        image->LoadFromStream(stream);
        images_.push_back(std::move(image));
        current = stream.AtEnd() ? std::optional<std::uint8_t>(kTrailer) : stream.ReadByte();
    }
}

} // namespace gif
