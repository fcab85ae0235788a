// Tests of the picture-format registry and of the JPEG loader behind it.
#include "platform/JpegPicture.h"
#include "platform/PictureFormats.h"

#include "TestFolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

// Builds an RGB888 image whose red rises across, green rises down and blue cycles with x + y, so
// neighbouring pixels differ and an encoder has real content to work on; at width 13, x = 12 gives
// red (12 * 255) / 13 = 235.
QImage Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 255) / width, (y * 255) / height, ((x + y) * 3) % 256));
    return image;
}

// Writes the image into memory in the named Qt format at quality 90; a failed save is reported
// without stopping the test, which then goes on with empty bytes.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 90));
    return bytes;
}

// Loads the bytes as if they came from a file with this extension and returns the EInvalidGraphic
// message; an empty result means the load succeeded, and any other exception type escapes and
// fails the test.
std::string ErrorOf(const std::string& extension, const QByteArray& bytes)
{
    try {
        platform::LoadPicture(extension, bytes);
    } catch (const platform::EInvalidGraphic& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(PictureFormats, StartsWithBitmapsAndJpeg)
{
    EXPECT_EQ(platform::FindPictureFormat("bmp")->description, "Bitmaps");
    EXPECT_EQ(platform::FindPictureFormat("JPEG")->description, "JPEG Image File");
    // Lookup ignores case and a leading dot: "JPEG" and ".jpg" find the same entry.
    EXPECT_EQ(platform::FindPictureFormat(".jpg")->description, "JPEG Image File");
    EXPECT_FALSE(platform::FindPictureFormat("gif")) << "GIF comes only from the GIF subsystem's registration";
    // An extension with no registered format is refused, and the message names it with a leading
    // dot.
    EXPECT_EQ(ErrorOf("gif", "GIF89a"), "Unknown picture file extension (.gif)");
}

TEST(PictureFormats, RegisterReplaceAndUnregister)
{
    // Counts runs of the first loader only; the final count of 1 shows that the second
    // registration replaced it rather than running after it.
    int calls = 0;
    // The loader makes an image as wide as the byte count, so "abc" gives width 3.
    platform::RegisterPictureFormat("Tst", "Test pictures", [&](const QByteArray& bytes) {
        ++calls;
        return QImage(static_cast<int>(bytes.size()), 1, QImage::Format_RGB32);
    });
    EXPECT_EQ(platform::LoadPicture("tst", "abc").width(), 3);
    // Registering the same extension in another case replaces the entry instead of adding a second
    // one, as the lookup of "TST" then shows.
    platform::RegisterPictureFormat("tst", "Other", [&](const QByteArray&) { return QImage(9, 9, QImage::Format_RGB32); });
    EXPECT_EQ(platform::FindPictureFormat("TST")->description, "Other");
    EXPECT_EQ(platform::LoadPicture("tst", "abc").width(), 9);
    EXPECT_EQ(calls, 1);
    // Removes the test's format, so later lookups no longer find it.
    platform::UnregisterPictureFormat("tst");
    EXPECT_FALSE(platform::FindPictureFormat("tst"));
}

TEST(PictureFormats, LoadsFilesByTheirExtension)
{
    testsupport::TestFolder folder;
    const QImage image = Gradient(13, 7);
    const struct {
        const char* name;
        const char* format;
    } files[] = {{"picture.BMP", "BMP"}, {"photo.jpg", "JPG"}};
    for (const auto& f : files) {
        const auto path = folder.write(f.name, Encoded(image, f.format).toStdString());
        // Only the size is compared, because the JPEG copy is lossy.
        EXPECT_EQ(platform::LoadPicture(path.string()).size(), image.size()) << f.name;
    }
    // A missing file surfaces as EInvalidGraphic, the same exception type as bad content.
    EXPECT_THROW(platform::LoadPicture((folder / "missing.bmp").string()), platform::EInvalidGraphic);
    EXPECT_EQ(ErrorOf("bmp", "BM not really"), "Bitmap image is not valid");
    // PNG bytes under a .bmp name fail as a bitmap: the format comes from the extension alone.
    EXPECT_EQ(ErrorOf("bmp", Encoded(image, "PNG")), "Bitmap image is not valid") << "never read by its content";
}

// Qt's own JPEG reader decodes the same bytes independently of our loader.
TEST(JpegPicture, MatchesAnIndependentDecoder)
{
    // A colour source whose sides are not multiples of 8, and a grayscale one.
    for (const QImage& source : {Gradient(37, 21), Gradient(64, 64).convertToFormat(QImage::Format_Grayscale8)}) {
        const QByteArray bytes = Encoded(source, "JPG");
        const QImage ours = platform::DecodeJpeg(bytes);
        QImage theirs = QImage::fromData(bytes, "JPG");
        ASSERT_EQ(ours.size(), source.size());
        // Converts Qt's result to our format so pixelColor compares like with like.
        theirs = theirs.convertToFormat(ours.format());
        int worst = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QColor a = ours.pixelColor(x, y), b = theirs.pixelColor(x, y);
                // worst keeps the largest difference in any one channel over all pixels; two
                // decoders may round differently, so up to 1 is allowed.
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        EXPECT_LE(worst, 1) << "format " << ours.format();
    }
    // A grayscale JPEG decodes to a grayscale image rather than being expanded to colour.
    EXPECT_EQ(platform::DecodeJpeg(Encoded(Gradient(8, 8).convertToFormat(QImage::Format_Grayscale8), "JPG")).format(),
              QImage::Format_Grayscale8);
}

TEST(JpegPicture, DamagedDataRaiseClearErrors)
{
    const QByteArray good = Encoded(Gradient(40, 40), "JPG");
    EXPECT_EQ(ErrorOf("jpg", good.left(good.size() / 2)), "JPEG error: Premature end of JPEG file");
    EXPECT_EQ(ErrorOf("jpeg", "not a picture"), "JPEG error: Not a JPEG file: starts with 0x6e 0x6f");
    // Empty input is reported as a truncated file, not as a separate error.
    EXPECT_EQ(ErrorOf("jpg", QByteArray()), "JPEG error: Premature end of JPEG file");
    for (int length = 0; length < good.size(); length += 7) {
        QByteArray bytes = good.left(length);
        for (int i = 2; i < bytes.size(); i += 97)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        try {
            platform::DecodeJpeg(bytes);
        } catch (const platform::EInvalidGraphic&) {
        }
    }
}
