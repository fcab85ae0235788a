// The picture-format registry: a file extension names the loader that turns its bytes into an image.
#include "platform/PictureFormats.h"

#include "platform/JpegPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Drops a single leading dot and lowers ASCII capitals only, so ".JPG" becomes "jpg" while "..bmp"
// keeps one dot as ".bmp"; every lookup and every stored key goes through here.
std::string Normalized(std::string extension)
{
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    // Adding 32 turns 'A'..'Z' into 'a'..'z', for example 'G' (71) into 'g' (103); the lambda
    // takes unsigned char so bytes above 127 are compared as positive values and pass unchanged.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension;
}

std::vector<PictureFormat>& Formats()
{
    // Built on the first call; the built-in keys are already lower case without a dot because Find
    // compares them exactly against normalized keys.
    static std::vector<PictureFormat> formats{
        {"bmp", "Bitmaps", DecodeBitmap},
        {"jpeg", "JPEG Image File", DecodeJpeg},
        {"jpg", "JPEG Image File", DecodeJpeg},
    };
    return formats;
}

// Every public function below takes this lock before touching Formats; Find does not lock, so its
// callers must hold it.
std::mutex& FormatsLock()
{
    static std::mutex lock;
    return lock;
}

// The iterator stays valid only while the caller holds the lock, since registering or
// unregistering can reallocate or shift the vector.
std::vector<PictureFormat>::iterator Find(const std::string& extension)
{
    auto& formats = Formats();
    return std::find_if(formats.begin(), formats.end(),
                        [&](const PictureFormat& f) { return f.extension == extension; });
}

} // namespace

QImage DecodeBitmap(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The format is fixed and detection is off, so bytes of another format in a ".bmp" file fail
    // instead of being decoded as what they are.
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic("Bitmap image is not valid");
    return image;
}

void RegisterPictureFormat(const std::string& extension, const std::string& description, PictureLoader loader)
{
    std::lock_guard guard(FormatsLock());
    const std::string key = Normalized(extension);
    auto found = Find(key);
    // A known key is replaced in place and keeps its position in the vector.
    if (found != Formats().end())
        *found = {key, description, std::move(loader)};
    else
        Formats().push_back({key, description, std::move(loader)});
}

void UnregisterPictureFormat(const std::string& extension)
{
    std::lock_guard guard(FormatsLock());
    auto found = Find(Normalized(extension));
    if (found != Formats().end())
        Formats().erase(found);
}

std::optional<PictureFormat> FindPictureFormat(const std::string& extension)
{
    std::lock_guard guard(FormatsLock());
    auto found = Find(Normalized(extension));
    if (found == Formats().end())
        return std::nullopt;
    // A copy, so the caller keeps the loader after the lock is released.
    return *found;
}

QImage LoadPicture(const std::string& extension, const QByteArray& bytes)
{
    // A copy: the loader may process events, and a handler could change the registry meanwhile.
    const std::optional<PictureFormat> format = FindPictureFormat(extension);
    if (!format)
        throw EInvalidGraphic("Unknown picture file extension (." + Normalized(extension) + ")");
    return format->loader(bytes);
}

QImage LoadPicture(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // The text after the name's last dot; a name without one gives an empty extension, which
    // matches only if "" was registered.
    const std::string extension = QFileInfo(file).suffix().toStdString();
    // Checked before the file is opened so an unknown extension fails without reading it; the
    // overload below looks the format up again.
    if (!FindPictureFormat(extension))
        throw EInvalidGraphic("Unknown picture file extension (." + Normalized(extension) + ")");
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic("Cannot open file \"" + path + "\"");
    // The whole file is read into memory before decoding.
    return LoadPicture(extension, file.readAll());
}

} // namespace platform
