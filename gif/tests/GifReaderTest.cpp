// Tests of the GIF reader: header, blocks, extensions, LZW decoding, interlacing and the bitmap stream.
#include "GifWriter.h"

#include "gif/GifBitmap.h"
#include "gif/GifBitmapStream.h"
#include "gif/GifFile.h"
#include "gif/GifProgress.h"

#include <QByteArray>
#include <QColor>
#include <gtest/gtest.h>
#include <random>

using namespace giftest;

namespace {

// Makes deterministic pixels that use every colour index: (7i + i/5) mod colours. For example, i =
// 5 with 4 colours gives (35 + 1) % 4 = 0.
std::vector<std::uint8_t> Ramp(int count, int colours)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(static_cast<std::uint8_t>((i * 7 + i / 5) % colours));
    return pixels;
}

// A one-image file of the given pixels, in file order, with a global table of 2^bits colours.
std::string OneImage(int width, int height, const std::vector<std::uint8_t>& filePixels, int bits = 2,
                     bool interlaced = false, const LzwOptions& options = {})
{
    // GIF code sizes start at 2, so a 1-bit palette of 2 colours is still encoded with code size
    // 2.
    const int codeSize = bits < 2 ? 2 : bits;
    return GifBuilder()
        .Header("89a", width, height, Palette(bits))
        .Image(0, 0, width, height, interlaced, {}, codeSize, LiteralLzw(filePixels, codeSize, options))
        .Trailer()
        .Bytes();
}

std::vector<std::uint8_t> Row(const gif::TGifSubImage& image, int row)
{
    const auto& pixels = image.Pixels();
    // RowData counts rows from 1, so row 0 of the test is RowData(1).
    const std::uint8_t* data = pixels.RowData(static_cast<std::size_t>(row) + 1);
    return {data, data + pixels.Width()};
}

std::vector<std::uint8_t> AllPixels(const gif::TGifSubImage& image)
{
    // Joins the rows top to bottom so that whole images can be compared with the source pixels.
    std::vector<std::uint8_t> all;
    for (std::size_t r = 0; r < image.Pixels().Height(); ++r) {
        auto row = Row(image, static_cast<int>(r));
        all.insert(all.end(), row.begin(), row.end());
    }
    return all;
}

std::string LoadError(const std::string& bytes)
{
    gif::TGifFile file;
    try {
        file.LoadFromStream(bytes);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

std::uint32_t Long(const std::string& s, std::size_t at)
{
    // A 32-bit little-endian value at the given offset, used to check the bitmap header fields.
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
           static_cast<std::uint8_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

} // namespace

TEST(GifReader, OnePixelWithGraphicControlConvertsToAPaddedBitmap)
{
    const std::string bytes = GifBuilder()
                                  .Header("89a", 1, 1, {{10, 20, 30}, {200, 100, 50}})
                                  .GraphicControl(2, true, 300, 1)
                                  .Image(0, 0, 1, 1, false, {}, 2, LiteralLzw({1}, 2))
                                  .Trailer()
                                  .Bytes();
    gif::TGifFile file;
    file.LoadFromStream(bytes);
    ASSERT_EQ(file.ImageCount(), 1);
    const gif::TGifSubImage& image = file.Image(1);
    EXPECT_TRUE(image.Transparent());
    EXPECT_EQ(image.DisposalMethod(), 2);
    ASSERT_EQ(image.Extensions().size(), 1u);
    EXPECT_EQ(image.Extensions()[0].GraphicControl().delayTime, 300);
    EXPECT_EQ(image.Extensions()[0].GraphicControl().transparentIndex, 1);

    const std::string bmp = gif::BitmapStreamOf(image, file);
    // 14 bytes of file header + 40 of info header + 256 × 4 palette bytes + one 1-byte row padded
    // to 4 gives 1082. The pixels start at 14 + 40 + 1024 = 1078.
    ASSERT_EQ(bmp.size(), 1082u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Long(bmp, 2), 1082u);
    EXPECT_EQ(Long(bmp, 6), 0u);
    EXPECT_EQ(Long(bmp, 10), 1078u);
    // The header fields in order: header size 40, width 1, height 1, one plane and 8 bits per
    // pixel packed into one long, no compression, image size 0, both resolutions 143, then zero
    // used and important colours.
    const std::uint32_t info[] = {40, 1, 1, 8u << 16 | 1, 0, 0, 143, 143, 0, 0};
    for (std::size_t i = 0; i < std::size(info); ++i)
        EXPECT_EQ(Long(bmp, 14 + 4 * i), info[i]) << "information header field " << i;
    // Palette entries are stored as blue, green, red, reserved. Entry 1 starts at 54 + 4 and holds
    // 50, 100, 200.
    EXPECT_EQ(bmp.substr(54 + 4, 4), std::string("\x32\x64\xC8\x00", 4)); // entry 1: blue, green, red
    // The single pixel byte is index 1, followed by three padding bytes.
    EXPECT_EQ(bmp.substr(1078), std::string("\x01\x00\x00\x00", 4));

    const QImage picture = gif::TGifBitmap::LoadFromStream(QByteArray::fromStdString(bytes));
    ASSERT_EQ(picture.size(), QSize(1, 1));
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(200, 100, 50));
}

TEST(GifReader, VersionsAcceptedAndRefused)
{
    // substr(6) drops "GIF89a", leaving the screen descriptor onward for each version to be
    // prefixed.
    const std::string body = OneImage(2, 2, {0, 1, 2, 3}).substr(6);
    for (const char* version : {"87a", "89a", "87A", "89A"})
        EXPECT_EQ(LoadError(std::string("GIF") + version + body), "") << version;
    for (const char* head : {"GIF90a", "GIF89b", "GIF8", ""})
        EXPECT_EQ(LoadError(head + (std::string(head).size() == 6 ? body : "")), "Gif Version must be 87a or 89a")
            << head;
    // Only the version characters are checked, so any three leading bytes pass.
    EXPECT_EQ(LoadError("XYZ89a" + body), "") << "the signature is not examined";
}

TEST(GifReader, InterlacedRowsLandInTheirPlaces)
{
    // The heights reach different sets of interlace passes. For example, height 1 uses only the
    // first pass, and height 5 fills rows 0, 4, 2, then 1 and 3.
    for (int height : {1, 2, 3, 5, 8, 9, 17}) {
        const int width = 3;
        std::vector<std::uint8_t> filePixels;
        // Pixels are laid out in interlaced file order, and each one encodes its destination row
        // as row × 10 + x. Decoded row r must therefore start with r × 10; the largest, 160, still
        // fits in an 8-bit palette.
        for (int row : InterlacedOrder(height))
            for (int x = 0; x < width; ++x)
                filePixels.push_back(static_cast<std::uint8_t>(row * 10 + x));
        gif::TGifFile file;
        file.LoadFromStream(OneImage(width, height, filePixels, 8, true));
        const auto& image = file.Image(1);
        ASSERT_TRUE(image.Interlaced());
        for (int row = 0; row < height; ++row)
            EXPECT_EQ(Row(image, row)[0], row * 10) << "height " << height << " row " << row;
    }
}

TEST(GifReader, CutInsideTheImageDataKeepsTheRowsDecoded)
{
    const int width = 8, height = 8;
    std::vector<std::uint8_t> pixels = Ramp(width * height, 3);
    // Every pixel is raised to 1 to 3, so any trailing zero marks a row that was never stored.
    for (auto& p : pixels)
        ++p; // no zero pixels, so rows never decoded show as zeros
    const std::string whole = OneImage(width, height, pixels);
    // The offset is 13 bytes of header + 4 × 3 bytes of palette + 10 bytes of image descriptor
    // with its separator + 1 code-size byte. The cuts start 3 bytes into the LZW data.
    const std::size_t dataStart = 13 + 4 * 3 + 10 + 1;
    for (std::size_t cut = dataStart + 3; cut < whole.size() - 3; cut += 3) {
        gif::TGifFile file;
        ASSERT_NO_THROW(file.LoadFromStream(whole.substr(0, cut))) << "cut at " << cut;
        const auto decoded = AllPixels(file.Image(1));
        std::size_t good = 0;
        while (good < decoded.size() && decoded[good] == pixels[good])
            ++good;
        // Rows go into the image only when complete, so a cut leaves whole correct rows followed
        // by zeros.
        EXPECT_EQ(good % width, 0u) << "only whole rows are stored";
        for (std::size_t i = good; i < decoded.size(); ++i)
            ASSERT_EQ(decoded[i], 0) << "cut at " << cut;
    }
}

TEST(GifReader, ExtensionsBeforeImagesAndAfterTheLast)
{
    const std::string bytes =
        GifBuilder()
            .Header("89a", 10, 10, Palette(2))
            .Application("NETSCAPE2.0", {std::string("\x01\x00\x00", 3)})
            .Comment({"first", "second"})
            .Image(0, 0, 2, 2, false, {}, 2, LiteralLzw({0, 1, 2, 3}, 2))
            .GraphicControl(3, true, 5, 0)
            .GraphicControl(1, false, 5, 0)
            .Raw(std::string("\x21\x01\x0C", 3) + std::string(12, '\x01') + std::string("\x03txt\x00", 5))
            .Image(4, 6, 3, 1, false, Palette(3), 3, LiteralLzw({7, 6, 5}, 3))
            .Comment({"trailing"})
            .Trailer()
            .Bytes();
    gif::TGifFile file;
    file.LoadFromStream(bytes);
    ASSERT_EQ(file.ImageCount(), 2);
    const auto& first = file.Image(1);
    // The extensions before the first image belong to it: the application block, then the comment.
    ASSERT_EQ(first.Extensions().size(), 2u);
    EXPECT_EQ(first.Extensions()[0].kind, gif::ekApplication);
    // fixed starts with its block-size byte, so the identifier begins one byte in.
    EXPECT_EQ(std::string(first.Extensions()[0].fixed.begin() + 1, first.Extensions()[0].fixed.end()), "NETSCAPE2.0");
    EXPECT_EQ(first.Extensions()[1].data, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(first.Transparent());

    const auto& second = file.Image(2);
    EXPECT_EQ(second.Descriptor().left, 4);
    EXPECT_EQ(second.Descriptor().top, 6);
    // Two graphic controls come before the second image; the later one (disposal 1, not
    // transparent) overrides the earlier one.
    EXPECT_EQ(second.DisposalMethod(), 1) << "the last graphic control wins";
    EXPECT_FALSE(second.Transparent());
    // The second image gets the two graphic controls and the plain text. The comment after the
    // last image goes to no image.
    ASSERT_EQ(second.Extensions().size(), 3u);
    EXPECT_EQ(second.Extensions()[2].kind, gif::ekPlainText);
    EXPECT_EQ(second.Extensions()[2].data, std::vector<std::string>{"txt"});
    EXPECT_TRUE(second.LocalTablePresent());
    // The local table built with Palette(3) has 2^3 = 8 entries.
    EXPECT_EQ(second.LocalColorTable().Count(), 8);
    EXPECT_EQ(Row(second, 0), (std::vector<std::uint8_t>{7, 6, 5}));

    // The bitmap of an image with its own table takes the local palette.
    const std::string bmp = gif::BitmapStreamOf(second, file);
    // In the bitmap palette, entry 7 starts at 54 + 28, and byte 2 of each blue, green, red,
    // reserved entry is red.
    EXPECT_EQ(static_cast<std::uint8_t>(bmp[54 + 7 * 4 + 2]), Palette(3)[7].r);
    // The first image has no local table, so its bitmap takes the global Palette(2).
    EXPECT_EQ(gif::BitmapStreamOf(first, file)[54 + 3 * 4 + 2], static_cast<char>(Palette(2)[3].r));
}

TEST(GifReader, ReadingStopsAtAnUnknownBlockOrTheEnd)
{
    const std::string image = OneImage(2, 1, {1, 2});
    // Drops the final ';' trailer so that each tail is what follows the image.
    const std::string withoutTrailer = image.substr(0, image.size() - 1);
    // End of data, a zero byte, unknown bytes and a lone extension introducer all stop reading
    // without an error, keeping the one image.
    for (const std::string& tail : {std::string(""), std::string("\x00", 1), std::string("xyz"), std::string("\x21")}) {
        gif::TGifFile file;
        ASSERT_NO_THROW(file.LoadFromStream(withoutTrailer + tail));
        EXPECT_EQ(file.ImageCount(), 1);
    }
    gif::TGifFile empty;
    empty.LoadFromStream(GifBuilder().Header("87a", 1, 1, {}).Trailer().Bytes());
    EXPECT_EQ(empty.ImageCount(), 0);
    EXPECT_THROW(empty.Image(1), gif::EGifException);
    // Exactly 14 bytes: the signature, a 1 × 1 screen with no table, and the trailer. The bitmap
    // loader refuses a file without images.
    EXPECT_THROW(gif::TGifBitmap::LoadFromStream(QByteArray("GIF87a\1\0\1\0\0\0\0;", 14)), gif::EGifException);
}

TEST(GifReader, FailuresAndTheirMessages)
{
    const std::string header = GifBuilder().Header("89a", 2, 2, Palette(2)).Bytes();
    auto image = [&](int codeSize, const std::string& codes) {
        return GifBuilder().Header("89a", 2, 2, Palette(2)).Image(0, 0, 2, 2, false, {}, codeSize, codes).Trailer().Bytes();
    };
    // Packs (code, width) pairs into raw LZW bytes so that each case can state its exact codes.
    auto codes = [](std::initializer_list<std::pair<int, int>> list) {
        CodeWriter w;
        for (auto [code, width] : list)
            w.Put(code, width);
        return w.Bytes();
    };
    // In the code size 2 cases, clear is 4, end is 5 and codes are 3 bits wide. In "code above
    // next", code 7 arrives when the next free code is 6. Code size 9 makes clear 512 with 10-bit
    // codes, so 300 is a literal too large for a byte. Code size 10 is refused before any
    // decoding.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"unknown extension", header + "\x21\x02", "Unrecognized extension block.\r\nCode = $02"},
        {"code size 1", image(1, codes({{2, 2}, {0, 2}, {3, 2}})), "Bad code Size"},
        {"code size 10", image(10, codes({{1024, 11}, {0, 11}, {1025, 11}})), "Bad code Size"},
        {"end right after clear", image(2, codes({{4, 3}, {5, 3}})), "Bad code"},
        {"code above next", image(2, codes({{4, 3}, {1, 3}, {7, 3}, {5, 3}})), "Bad code"},
        {"literal above 255", image(9, codes({{512, 10}, {300, 10}, {513, 10}})), "Range check error"},
        {"more pixels than the image", image(2, LiteralLzw({0, 1, 2, 3, 0, 1}, 2)), "Dynamic array index out of bounds"},
        {"pixels for a zero-width image",
         GifBuilder().Header("89a", 2, 2, Palette(2)).Image(0, 0, 0, 2, false, {}, 2, LiteralLzw({1}, 2)).Bytes(),
         "Dynamic array index out of bounds"},
        {"cut screen descriptor", header.substr(0, 10), "Stream read error"},
        {"cut global table", header.substr(0, 20), "Stream read error"},
        {"cut image descriptor", header + ",\1\0\2", "Stream read error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadError(c.bytes), c.message) << c.name;
}

TEST(GifReader, FullTableMustBeFollowedByAClearCode)
{
    // The table fills, and the decoder then requires a clear code as the next code.
    const int side = 64; // 4096 pixels: the table of 2-bit literals fills after 4091 codes
    const std::vector<std::uint8_t> pixels = Ramp(side * side, 4);
    gif::TGifFile file;
    file.LoadFromStream(OneImage(side, side, pixels));
    EXPECT_EQ(AllPixels(file.Image(1)), pixels);

    LzwOptions faulty;
    faulty.omitClearAfterFullTable = true;
    // Without the clear, the next code after the table fills trips the overflow flag set in
    // AddEntry.
    EXPECT_EQ(LoadError(OneImage(side, side, pixels, 2, false, faulty)), "Code size overflow");
}

TEST(GifReader, LiteralStreamsOfEveryCodeSizeAndMissingFirstClear)
{
    for (int bits = 1; bits <= 8; ++bits) {
        // 4500 pixels for each colour depth give enough codes to widen the code width several
        // times.
        const std::vector<std::uint8_t> pixels = Ramp(50 * 90, 1 << bits);
        gif::TGifFile file;
        file.LoadFromStream(OneImage(50, 90, pixels, bits));
        EXPECT_EQ(AllPixels(file.Image(1)), pixels) << bits << " bits";
    }
    LzwOptions noClear;
    // The stream starts with a literal instead of a clear code; the decoder's first-code path
    // handles it.
    noClear.firstClear = false;
    gif::TGifFile file;
    file.LoadFromStream(OneImage(4, 2, {3, 2, 1, 0, 1, 2, 3, 0}, 2, false, noClear));
    EXPECT_EQ(AllPixels(file.Image(1)), (std::vector<std::uint8_t>{3, 2, 1, 0, 1, 2, 3, 0}));
}

TEST(GifReader, EmptyDataSubBlockAtTheEndIsSteppedOver)
{
    // A raw image descriptor: the separator, left 0, top 0, width 2, height 1, packed 0, then code
    // size 2.
    std::string bytes = GifBuilder().Header("89a", 2, 1, Palette(2)).Raw(std::string(",\0\0\0\0\2\0\1\0\0\2", 11)).Bytes();
    // one data block with the first codes, then a length byte and nothing after it
    bytes += '\1';
    bytes += LiteralLzw({1, 2}, 2).substr(0, 1);
    // A length of 7 with no bytes after it still yields a second, empty block through ReadUpTo.
    // Decoding then stops quietly when the data run out.
    bytes += '\7';
    gif::TGifFile file;
    ASSERT_NO_THROW(file.LoadFromStream(bytes));
    EXPECT_EQ(file.Image(1).Data().BlockCount(), 2u);
}

TEST(GifReader, ColourTablePresets)
{
    const gif::TColorTable two(2), sixteen(16), grey(256), eight(8);
    // Table entries are numbered from 1.
    EXPECT_EQ(two.Entry(1).red, 255);
    EXPECT_EQ(two.Entry(2).red, 0);
    EXPECT_EQ(sixteen.Entry(8).green, 192);
    EXPECT_EQ(sixteen.Entry(12).blue, 255);
    EXPECT_EQ(sixteen.Entry(11).blue, 0);
    EXPECT_EQ(grey.Entry(77).green, 77);
    EXPECT_EQ(eight.Entry(1).red, 0);
    EXPECT_EQ(eight.Count(), 8);
    try {
        // 12 is not a power of 2, so the constructor throws before anything is built.
        gif::TGifSubImage image(12, nullptr);
        FAIL();
    } catch (const gif::EGifException& e) {
        EXPECT_STREQ(e.what(), "Number of colors (12) wrong; must be a power of 2");
    }
}

namespace {
std::vector<float> progressCalls;
void RecordProgress(float fraction)
{
    // Records each fraction passed to the progress hook, in order.
    progressCalls.push_back(fraction);
}
} // namespace

TEST(GifReader, ProgressForTallImagesOnly)
{
    gif::SetProgressHook(RecordProgress);
    // 200 is the boundary: decoding reports progress only for images taller than 200 rows, one
    // call per row since each row here is one pixel wide.
    for (int height : {200, 201, 501}) {
        progressCalls.clear();
        gif::TGifFile file;
        file.LoadFromStream(OneImage(1, height, Ramp(height, 4)));
        const std::size_t decodeCalls = progressCalls.size();
        EXPECT_EQ(decodeCalls, height > 200 ? static_cast<std::size_t>(height) : 0u) << height;
        if (decodeCalls) {
            // The last row reports height / height, which is exactly 1.
            EXPECT_FLOAT_EQ(progressCalls.back(), 1.0f);
        }
        // The bitmap conversion makes its own progress calls, one per row, but only for images
        // taller than 500 rows.
        gif::BitmapStreamOf(file.Image(1), file);
        EXPECT_EQ(progressCalls.size() - decodeCalls, height > 500 ? static_cast<std::size_t>(height) : 0u) << height;
    }
    // Clears the hook so later tests run without recording.
    gif::SetProgressHook(nullptr);
}

TEST(GifReader, DamagedFilesFailCleanlyOrLoad)
{
    std::vector<std::uint8_t> pixels(40 * 30);
    // The fixed seed makes the random pixels and the damage the same on every run.
    std::mt19937 random(7);
    for (auto& p : pixels)
        p = static_cast<std::uint8_t>(random() % 16);
    const std::string good = GifBuilder()
                                 .Header("89a", 40, 30, Palette(4))
                                 .GraphicControl(0, true, 0, 3)
                                 .Image(0, 0, 40, 30, true, {}, 4, LiteralLzw(pixels, 4))
                                 .Trailer()
                                 .Bytes();
    // Every prefix of a good file must either load or throw EGifException; any other exception
    // fails the test.
    for (std::size_t length = 0; length < good.size(); ++length) {
        gif::TGifFile file;
        try {
            file.LoadFromStream(good.substr(0, length));
        } catch (const gif::EGifException&) {
        }
    }
    // 2000 rounds, each overwriting 3 random bytes. Only EGifException or EIndexOutOfBounds may
    // escape LoadFromStream.
    for (int round = 0; round < 2000; ++round) {
        std::string bad = good;
        for (int flips = 0; flips < 3; ++flips)
            bad[random() % bad.size()] = static_cast<char>(random());
        gif::TGifFile file;
        try {
            file.LoadFromStream(bad);
        } catch (const gif::EGifException&) {
        } catch (const gif::EIndexOutOfBounds&) {
        }
    }
}
