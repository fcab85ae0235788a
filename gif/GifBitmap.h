// The GIF picture loader: the first image of a GIF file as an 8-bit bitmap picture.
#pragma once

#include <QImage>

class QByteArray;

namespace gif {

class TGifBitmap {
public:
    // Reads the file, converts image 1 into a bitmap stream and loads the picture from it.
    // Raises EGifException (or the pixel array's errors) for data it cannot read.
    static QImage LoadFromStream(const QByteArray& bytes);
};

} // namespace gif
