// Checks the GIF reader against giflib: files giflib writes, and files it reads, decode alike.
#include "GifWriter.h"

#include "gif/GifBitmap.h"
#include "gif/GifFile.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <random>

namespace {

// One image to encode: pixels holds width * height colour indices in rows of width, and they index
// the local table when localBits is nonzero, else the global one. transparentIndex and disposal go
// into the image's graphics control block.
struct Picture {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int localBits = 0; // 0: no local table
    std::vector<std::uint8_t> pixels; // rows top to bottom
    int transparentIndex = NO_TRANSPARENT_COLOR;
    int disposal = 0;
};

// giflib's output callback: UserData is the string handed to EGifOpen, and returning the full
// length tells giflib every byte was written.
int WriteToString(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// Builds a table of 1 << bits colours, each one worked out from its index and salt so that the
// global and local tables differ; with bits 1 and salt 17, entry 1 is (20, 254, 16).
ColorMapObject* MakeMap(int bits, int salt)
{
    std::vector<GifColorType> colours(1u << bits);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {static_cast<GifByteType>(i * 3 + salt), static_cast<GifByteType>(255 - i),
                      static_cast<GifByteType>(i ^ salt)};
    return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

// A GIF89a written by giflib's encoder.
std::string EncodeWithGiflib(int screenWidth, int screenHeight, int globalBits, const std::vector<Picture>& pictures)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToString, &error);
    EXPECT_TRUE(gif) << GifErrorString(error);
    // Forces the GIF89a header, which the graphics control and comment extensions written below
    // belong to.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = MakeMap(globalBits, 0);
    EXPECT_EQ(EGifPutScreenDesc(gif, screenWidth, screenHeight, globalBits, 0, global), GIF_OK);
    GifFreeMapObject(global);
    const char comment[] = "made by giflib";
    EXPECT_EQ(EGifPutComment(gif, comment), GIF_OK);
    for (const Picture& p : pictures) {
        // Fields in order: disposal, no user input, a delay of 7, transparent index.
        GraphicsControlBlock gcb{p.disposal, false, 7, p.transparentIndex};
        GifByteType gcbBytes[4];
        EGifGCBToExtension(&gcb, gcbBytes);
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gcbBytes), GIF_OK);
        // Salt 17 makes a local table's colours differ from the global table's, so reading pixels
        // through the wrong table shows up as a mismatch.
        ColorMapObject* local = p.localBits ? MakeMap(p.localBits, 17) : nullptr;
        EXPECT_EQ(EGifPutImageDesc(gif, p.left, p.top, p.width, p.height, p.interlaced, local), GIF_OK);
        if (local)
            GifFreeMapObject(local);
        std::vector<int> rows;
        // giflib stores lines in the order they are put, so an interlaced image's rows go in the
        // order giftest::InterlacedOrder gives rather than top to bottom.
        if (p.interlaced)
            rows = giftest::InterlacedOrder(p.height);
        else
            for (int r = 0; r < p.height; ++r)
                rows.push_back(r);
        for (int r : rows) {
            std::vector<GifPixelType> line(p.pixels.begin() + r * p.width, p.pixels.begin() + (r + 1) * p.width);
            EXPECT_EQ(EGifPutLine(gif, line.data(), p.width), GIF_OK);
        }
    }
    // Closing writes the trailer, so out holds a whole file only after this call.
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    return out;
}

// A read cursor over a string for giflib's input callback; bytes must stay alive for as long as
// the handle reads from it.
struct Source {
    const std::string* bytes;
    std::size_t position = 0;
};

int ReadFromString(GifFileType* gif, GifByteType* data, int length)
{
    auto* source = static_cast<Source*>(gif->UserData);
    // Clamps to what is left, so near the end of the bytes giflib gets a short count, and 0 once
    // they are used up, instead of a read past the string.
    const std::size_t count = std::min<std::size_t>(length, source->bytes->size() - source->position);
    std::memcpy(data, source->bytes->data() + source->position, count);
    source->position += count;
    return static_cast<int>(count);
}

// Lets a unique_ptr close giflib's handle; the close error is ignored.
struct GiflibCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GiflibFile = std::unique_ptr<GifFileType, GiflibCloser>;

// giflib's decoding of the bytes, whole.
GiflibFile DecodeWithGiflib(const std::string& bytes, Source& source)
{
    // The caller owns the Source because the handle keeps it as UserData.
    source.bytes = &bytes;
    int error = 0;
    GiflibFile gif(DGifOpen(&source, ReadFromString, &error));
    EXPECT_TRUE(gif) << GifErrorString(error);
    if (gif) {
        // DGifSlurp reads every image, raster and extension block into SavedImages at once.
        EXPECT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);
    }
    return gif;
}

void ExpectSameTable(const gif::TColorTable& ours, const ColorMapObject* theirs, const std::string& what)
{
    // An ASSERT here only leaves this helper, and the caller carries on with its own checks.
    ASSERT_TRUE(theirs) << what;
    ASSERT_EQ(ours.Count(), theirs->ColorCount) << what;
    for (int i = 0; i < theirs->ColorCount; ++i) {
        const GifColorType& c = theirs->Colors[i];
        ASSERT_EQ(ours.Entry(i).red, c.Red) << what << " entry " << i;
        ASSERT_EQ(ours.Entry(i).green, c.Green) << what << " entry " << i;
        ASSERT_EQ(ours.Entry(i).blue, c.Blue) << what << " entry " << i;
    }
}

// Every image, table, placement, transparency and pixel of our reading matches giflib's.
void ExpectSameAsGiflib(const std::string& bytes, const std::string& what)
{
    // Declared before theirs so that it is destroyed after it, while the handle still points at
    // it.
    Source source;
    GiflibFile theirs = DecodeWithGiflib(bytes, source);
    ASSERT_TRUE(theirs);
    gif::TGifFile ours;
    ours.LoadFromStream(bytes);
    ASSERT_EQ(ours.ImageCount(), theirs->ImageCount) << what;
    EXPECT_EQ(ours.Screen().width, theirs->SWidth) << what;
    EXPECT_EQ(ours.Screen().height, theirs->SHeight) << what;
    if (theirs->SColorMap)
        ExpectSameTable(ours.GlobalColorTable(), theirs->SColorMap, what + " global table");
    for (int i = 0; i < theirs->ImageCount; ++i) {
        const SavedImage& saved = theirs->SavedImages[i];
        // Our images and rows count from 1, giflib's from 0.
        const gif::TGifSubImage& image = ours.Image(i + 1);
        const std::string where = what + " image " + std::to_string(i + 1);
        EXPECT_EQ(image.Descriptor().left, saved.ImageDesc.Left) << where;
        EXPECT_EQ(image.Descriptor().top, saved.ImageDesc.Top) << where;
        EXPECT_EQ(image.Interlaced(), saved.ImageDesc.Interlace) << where;
        ASSERT_EQ(static_cast<int>(image.Pixels().Width()), saved.ImageDesc.Width) << where;
        ASSERT_EQ(static_cast<int>(image.Pixels().Height()), saved.ImageDesc.Height) << where;
        EXPECT_EQ(image.LocalTablePresent(), saved.ImageDesc.ColorMap != nullptr) << where;
        if (saved.ImageDesc.ColorMap)
            ExpectSameTable(image.LocalColorTable(), saved.ImageDesc.ColorMap, where + " local table");
        GraphicsControlBlock gcb{};
        // Only images that carry a graphics control extension are checked for transparency and
        // disposal; the hand-written streams have none.
        if (DGifSavedExtensionToGCB(theirs.get(), i, &gcb) == GIF_OK) {
            // Only whether a transparent index is present is compared, not which index it is.
            EXPECT_EQ(image.Transparent(), gcb.TransparentColor != NO_TRANSPARENT_COLOR) << where;
            EXPECT_EQ(image.DisposalMethod(), gcb.DisposalMode) << where;
        }
        const std::size_t size = image.Pixels().Width() * image.Pixels().Height();
        for (std::size_t p = 0; p < size; ++p) {
            // RasterBits is row-major: with width 5, p 12 is row 2, column 2.
            const std::size_t row = p / image.Pixels().Width(), column = p % image.Pixels().Width();
            ASSERT_EQ(image.Pixels().RowData(row + 1)[column], saved.RasterBits[p])
                << where << " row " << row << " column " << column;
        }
    }
}

// Makes count indices below colours (at most 256): style 0 gives noise; any other style gives runs
// of one value.
std::vector<std::uint8_t> Content(std::mt19937& random, int count, int colours, int style)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(count));
    int run = 0;
    std::uint8_t value = 0;
    for (auto& p : pixels) {
        if (style == 0) {
            p = static_cast<std::uint8_t>(random() % colours);
        } else {
            // long runs and repeats make long strings and codes the decoder has just defined
            if (run-- <= 0) {
                run = static_cast<int>(random() % 40);
                value = static_cast<std::uint8_t>(random() % colours);
            }
            p = value;
        }
    }
    return pixels;
}

} // namespace

TEST(GiflibOracle, FilesEncodedByGiflib)
{
    // A fixed seed makes every round the same on each run.
    std::mt19937 random(2026);
    for (int round = 0; round < 120; ++round) {
        // 1 to 8 bits, a global table of 2 to 256 colours.
        const int globalBits = 1 + static_cast<int>(random() % 8);
        const int screenWidth = 1 + static_cast<int>(random() % 300), screenHeight = 1 + static_cast<int>(random() % 200);
        std::vector<Picture> pictures(1 + random() % 3);
        for (Picture& p : pictures) {
            // Width 1 to screenWidth and left 0 to screenWidth - width keep the picture on the
            // screen; with a screen 10 wide and a width of 4, left is 0 to 6.
            p.width = 1 + static_cast<int>(random() % screenWidth);
            p.height = 1 + static_cast<int>(random() % screenHeight);
            p.left = static_cast<int>(random() % (screenWidth - p.width + 1));
            p.top = static_cast<int>(random() % (screenHeight - p.height + 1));
            p.interlaced = random() % 2 == 0;
            p.localBits = random() % 3 == 0 ? 1 + static_cast<int>(random() % 8) : 0;
            // Counts colours from the table the image will use, so pixel and transparent indices
            // stay in range.
            const int colours = 1 << (p.localBits ? p.localBits : globalBits);
            p.pixels = Content(random, p.width * p.height, colours, static_cast<int>(random() % 2));
            p.transparentIndex = random() % 2 ? static_cast<int>(random() % colours) : NO_TRANSPARENT_COLOR;
            // Disposal values 0 to 3.
            p.disposal = static_cast<int>(random() % 4);
        }
        const std::string bytes = EncodeWithGiflib(screenWidth, screenHeight, globalBits, pictures);
        ExpectSameAsGiflib(bytes, "round " + std::to_string(round));
        // A fatal failure inside a helper ends only that helper, so the loop stops here and does
        // not pile up more rounds after the first broken one.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST(GiflibOracle, LargeImagesRefillTheTableManyTimes)
{
    // Every code written defines a new table entry, so 307200 noisy pixels fill the 4096-entry
    // table many times over.
    std::mt19937 random(5);
    Picture noisy;
    noisy.width = 640;
    noisy.height = 480;
    noisy.pixels = Content(random, 640 * 480, 256, 0);
    // Copies noisy's size and placement; the generator has moved on, so the runs differ from the
    // noise.
    Picture smooth = noisy;
    smooth.interlaced = true;
    smooth.pixels = Content(random, 640 * 480, 256, 1);
    // Eight global bits give 256 colours, matching the indices Content made.
    const std::string bytes = EncodeWithGiflib(640, 480, 8, {noisy, smooth});
    ExpectSameAsGiflib(bytes, "640 x 480");

    // The whole road to a picture: giflib's colours at every pixel of image 1.
    const QImage picture = gif::TGifBitmap::LoadFromStream(QByteArray::fromStdString(bytes));
    // The picture is checked against giflib's colours.
    Source source;
    GiflibFile theirs = DecodeWithGiflib(bytes, source);
    ASSERT_EQ(picture.size(), QSize(640, 480));
    // Samples every seventh row and third column: 69 rows by 214 columns.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 3) {
            // Image 1 has no local table and is not interlaced, so its colour is the global entry
            // at raster index y * 640 + x.
            const GifColorType& c = theirs->SColorMap->Colors[theirs->SavedImages[0].RasterBits[y * 640 + x]];
            ASSERT_EQ(QColor(picture.pixel(x, y)), QColor(c.Red, c.Green, c.Blue)) << x << "," << y;
        }
}

// Our literal-only streams, the full-table ones included, read the same in giflib; so do streams
// whose first code is not a clear code.
TEST(GiflibOracle, HandWrittenStreamsReadAlikeInGiflib)
{
    for (bool firstClear : {true, false}) {
        for (int bits = 1; bits <= 8; ++bits) {
            std::mt19937 random(static_cast<unsigned>(bits));
            const int width = 97, height = 113; // enough codes to fill the table at every code size
            // A GIF's minimum code size is at least 2, so the 1-bit palette still uses 2.
            const int codeSize = bits < 2 ? 2 : bits;
            giftest::LzwOptions options;
            options.firstClear = firstClear;
            const std::vector<std::uint8_t> pixels = Content(random, width * height, 1 << bits, 0);
            // Odd bit counts set the interlace flag, so both readers must deinterlace the same
            // stream.
            const std::string bytes = giftest::GifBuilder()
                                          .Header("87a", width, height, giftest::Palette(bits))
                                          .Image(0, 0, width, height, bits % 2 == 1, {}, codeSize,
                                                 giftest::LiteralLzw(pixels, codeSize, options))
                                          .Trailer()
                                          .Bytes();
            ExpectSameAsGiflib(bytes, std::to_string(bits) + " bits" + (firstClear ? "" : ", no first clear"));
        }
    }
}

// Fixtures written by gifbuild (giflib-tools) from the descriptions beside them.
TEST(GiflibOracle, GifbuildFixtures)
{
    // GIF_ASSETS_DIR comes from the build.
    const QDir assets(GIF_ASSETS_DIR);
    // Sorted by name, so the files are read in the same order each time.
    const QStringList files = assets.entryList({"*.gif"}, QDir::Files, QDir::Name);
    // Fails on an empty folder, which would otherwise pass without a check.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(assets.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ExpectSameAsGiflib(file.readAll().toStdString(), name.toStdString());
    }
}
