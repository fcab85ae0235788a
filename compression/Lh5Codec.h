// Method 4, "LH5": 8 KiB sliding dictionary with per-block static Huffman codes.
#pragma once

namespace compression {

class CompThreadSafety;

namespace lh5 {
constexpr int DicBit = 13;
constexpr int DicSiz = 1 << DicBit;
constexpr int MaxMatch = 256;
constexpr int Threshold = 3;
constexpr int NC = 255 + MaxMatch + 2 - Threshold; // literals and match lengths: 510
constexpr int NP = DicBit + 1;                     // distance classes: 14
constexpr int NT = 16 + 3;                         // code-length classes: 19
constexpr int NPT = NT;                            // the larger of NP and NT
constexpr int CBit = 9;
constexpr int PBit = 4;
constexpr int TBit = 5;
constexpr int PendingSize = 16384;
} // namespace lh5

void lh5Compress(CompThreadSafety& engine);
void lh5Expand(CompThreadSafety& engine, int count);

} // namespace compression
