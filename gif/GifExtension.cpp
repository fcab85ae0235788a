// Reading the extension blocks that precede an image or the end of a GIF file.
#include "gif/GifExtension.h"

#include "gif/GifStream.h"

#include <cstdio>

namespace gif {

namespace {
// The "!" byte that opens every extension block.
constexpr std::uint8_t kExtensionIntroducer = 0x21;

// The bytes read after the label before the data sub-blocks, and whether sub-blocks follow.
struct KindLayout {
    TExtensionKind kind;
    std::size_t fixedLength;
    bool subBlocks;
};

// The fixed part counts every byte before the data sub-blocks: 6 for graphic control, 13 for plain
// text, 12 for application, none for comment.
KindLayout LayoutOf(std::uint8_t label)
{
    switch (label) {
    case 0xF9: return {ekGraphicControl, 6, false};
    case 0x01: return {ekPlainText, 13, true};
    case 0xFF: return {ekApplication, 12, true};
    case 0xFE: return {ekComment, 0, true};
    }
    char code[3];
    // Room for two hex digits and the terminator, so label 0x2C is reported as "Code = $2C".
    std::snprintf(code, sizeof code, "%02X", label);
    throw EGifException(std::string("Unrecognized extension block.\r\nCode = $") + code);
}
} // namespace

TGraphicControl TExtension::GraphicControl() const
{
    TGraphicControl control;
    // Anything but a complete graphic control block yields a default control.
    if (kind != ekGraphicControl || fixed.size() < 6)
        return control;
    // The fixed bytes start with the block-size byte, so the packed field is byte 1, the delay
    // bytes 2 and 3, the transparent index byte 4 and the terminator byte 5.
    control.blockSize = fixed[0];
    control.packed = fixed[1];
    control.delayTime = LittleWord(&fixed[2]);
    control.transparentIndex = fixed[4];
    control.terminator = fixed[5];
    return control;
}

std::optional<std::uint8_t> ReadExtensions(TGifStream& stream, std::optional<std::uint8_t> current,
                                           TExtensionList& list)
{
    while (current == kExtensionIntroducer) {
        const auto label = stream.ReadByte();
        // A file that ends right after "!" ends the reading with nothing.
        if (!label)
            return std::nullopt;
        const KindLayout layout = LayoutOf(*label);
        TExtension extension;
        extension.kind = layout.kind;
        std::string fixed = stream.ReadUpTo(layout.fixedLength);
        // A fixed part cut short by the end of the file also returns nothing, and that block is
        // not added to the list.
        if (fixed.size() < layout.fixedLength)
            return std::nullopt;
        extension.fixed.assign(fixed.begin(), fixed.end());
        if (layout.subBlocks)
            extension.data = stream.ReadSubBlocks();
        list.push_back(std::move(extension));
        // The byte after each block decides whether another extension follows.
        current = stream.ReadByte();
    }
    return current;
}

} // namespace gif
