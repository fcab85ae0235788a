// The agency's own logo on the receipt, the library's built-in bitmap "IMGLOGOTIRN".
#pragma once

#include <QImage>

namespace client {

// The logo the receipt prints for the agency itself, stretched to 5.9 x 2.3 cm; drawn once, in
// those proportions, at twice the screen resolution so it stays sharp on paper.
const QImage& ReceiptLogoBitmap();

} // namespace client
