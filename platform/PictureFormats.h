// The picture-format registry: a file extension names the loader that turns its bytes into an image.
#pragma once

#include <QImage>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

class QByteArray;

namespace platform {

// A picture that cannot be loaded: unknown extension, unreadable file or undecodable bytes.
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A loader returns the picture or raises; it never returns a null image.
using PictureLoader = std::function<QImage(const QByteArray& bytes)>;

struct PictureFormat {
    std::string extension; // lower case, without the dot
    std::string description;
    PictureLoader loader;
};

// Registering an extension again replaces its loader. Extensions match case-insensitively.
// The registry starts with "bmp" (through Qt) and "jpeg"/"jpg" (through libjpeg).
void RegisterPictureFormat(const std::string& extension, const std::string& description, PictureLoader loader);
void UnregisterPictureFormat(const std::string& extension);
// The format of an extension (with or without its dot); nothing when none is registered.
std::optional<PictureFormat> FindPictureFormat(const std::string& extension);

// A Windows bitmap file's bytes, read as a bitmap only (never guessed from the content).
QImage DecodeBitmap(const QByteArray& bytes);

// Loads a picture file through the loader of its extension.
QImage LoadPicture(const std::string& path);
QImage LoadPicture(const std::string& extension, const QByteArray& bytes);

} // namespace platform
