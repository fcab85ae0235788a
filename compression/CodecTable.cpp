// The built-in methods and their coders.
#include "CodecTable.h"

#include "Lh5Codec.h"
#include "LzhufCodec.h"
#include "RunLengthCodec.h"
#include "StoreCodec.h"

#include <array>

namespace compression {

namespace {

// Method numbers skip 3, so lookups match the method field rather than using it as an index.
constexpr std::array<Codec, 4> codecs{{
    {0, "NON", storeCopy, storeExpand},
    {1, "RLE", rleCompress, rleExpand},
    {2, "LZH", lzhCompress, lzhExpand},
    {4, "LH5", lh5Compress, lh5Expand},
}};

} // namespace

// A linear search; a number not in the table gives nullptr.
const Codec* findCodec(int method)
{
    for (const Codec& codec : codecs)
        if (codec.method == method)
            return &codec;
    return nullptr;
}

} // namespace compression
