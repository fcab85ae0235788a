// Method 1, "RLE": runs of equal bytes as byte, marker 0x94, count.
#pragma once

namespace compression {

class CompThreadSafety;

void rleCompress(CompThreadSafety& engine);
void rleExpand(CompThreadSafety& engine, int count);

} // namespace compression
