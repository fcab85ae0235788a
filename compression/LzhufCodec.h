// Method 2, "LZH": LZSS over a 4 KiB ring with an adaptive Huffman code.
#pragma once

namespace compression {

class CompThreadSafety;

void lzhCompress(CompThreadSafety& engine);
void lzhExpand(CompThreadSafety& engine, int count);

} // namespace compression
