// The table of built-in methods: method index -> encoder and decoder.
#pragma once

namespace compression {

class CompThreadSafety;

struct Codec {
    int method;
    const char* id;
    // Codes the whole input of the engine.
    void (*encode)(CompThreadSafety& engine);
    // Decodes until count bytes have been produced or the coded data ends.
    void (*decode)(CompThreadSafety& engine, int count);
};

// The codec of a built-in method (0 store, 1 run-length, 2 LZHUF, 4 LH5); null for any other index.
const Codec* findCodec(int method);

} // namespace compression
