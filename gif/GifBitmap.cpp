// The GIF picture loader: the first image of a GIF file as an 8-bit bitmap picture.
#include "gif/GifBitmap.h"

#include "gif/GifBitmapStream.h"
#include "gif/GifFile.h"
#include "platform/PictureFormats.h"

#include <QByteArray>
#include <QCursor>
#include <QGuiApplication>
#include <string_view>

namespace gif {

namespace {
// The hourglass while the file is read, back to the default cursor whatever happens.
class WaitCursor {
public:
    WaitCursor()
        : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (active_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_;
};

void ReadFile(TGifFile& file, const QByteArray& bytes)
{
    WaitCursor cursor;
    file.LoadFromStream(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
} // namespace

QImage TGifBitmap::LoadFromStream(const QByteArray& bytes)
{
    TGifFile file;
    ReadFile(file, bytes);
    const std::string bitmap = BitmapStreamOf(file.Image(1), file);
    return platform::DecodeBitmap(QByteArray::fromStdString(bitmap));
}

} // namespace gif
