// Declarations of the GIF reader: its error, the file's fixed records and the extension blocks.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace gif {

class EGifException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TLogicalScreen {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t packed = 0;
    std::uint8_t background = 0;
    std::uint8_t aspectRatio = 0;
};

struct TImageDescriptor {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t packed = 0;
};

enum TExtensionKind : std::uint8_t {
    ekGraphicControl = 0,
    ekPlainText = 1,
    ekApplication = 2,
    ekComment = 3,
};

struct TGraphicControl {
    std::uint8_t blockSize = 0;
    std::uint8_t packed = 0;
    std::uint16_t delayTime = 0;
    std::uint8_t transparentIndex = 0;
    std::uint8_t terminator = 0;
};

// One extension block: the fixed part exactly as read after the label, then its data sub-blocks.
struct TExtension {
    TExtensionKind kind = ekComment;
    std::vector<std::uint8_t> fixed;
    std::vector<std::string> data;

    TGraphicControl GraphicControl() const;
};

using TExtensionList = std::vector<TExtension>;

} // namespace gif
