// The codec engine's buffering, budget and per-entry run.
#include "CompThreadSafety.h"

#include "CodecTable.h"
#include "CompressionErrors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace compression {

// Computes a*100/b directly while b is at most 100000, and 0 when b is 0. For larger b it divides
// a by b/100 instead, which truncates the divisor. For example, a=50 and b=200 give 25, and
// a=500000 and b=1000000 give 500000/10000 = 50.
int percentOf(std::int64_t a, std::int64_t b)
{
    if (b < 100001)
        return b == 0 ? 0 : static_cast<int>(a * 100 / b);
    return static_cast<int>(a / (b / 100));
}

namespace {

// Returns the byte sum modulo 2^32. With SSE2, sixteen bytes at a time go into the two lanes, and
// the low 32 bits of both lane totals are added. The plain loop takes the tail, or every byte when
// SSE2 is absent.
std::uint32_t byteSum(const std::uint8_t* bytes, int n)
{
    std::uint32_t sum = 0;
    int i = 0;
#if defined(__SSE2__)
    // Sums of absolute differences against zero: sixteen bytes per step into two 64-bit lanes.
    __m128i lanes = _mm_setzero_si128();
    for (; n - i >= 16; i += 16)
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)),
                                                  _mm_setzero_si128()));
    sum = static_cast<std::uint32_t>(_mm_cvtsi128_si32(lanes) + _mm_cvtsi128_si32(_mm_srli_si128(lanes, 8)));
#endif
    for (; i < n; ++i)
        sum += bytes[i];
    return sum;
}

} // namespace

bool CompThreadSafety::refill()
{
    // Set before any early return, so every failing path reports end of input. Only a successful
    // read clears it again, at the end.
    endOfInput_ = true;
    if (inputRemaining_ <= 0)
        return false;
    // The read never asks the source for more than this entry's remaining input count.
    if (readChunk_ > inputRemaining_)
        readChunk_ = inputRemaining_;
    const auto got = static_cast<std::int32_t>(source_->read(input_.data(), static_cast<std::size_t>(readChunk_)));
    inputRemaining_ -= got;
    // A source that delivers nothing ends the input even while inputRemaining_ is still positive.
    if (got == 0)
        return false;
    inPos_ = 0;
    inEnd_ = got;
    if (progress_) {
        inputTaken_ += got;
        // Reports consumed bytes against consumed plus remaining. For example, 8192 taken with
        // 24576 left reports 25.
        int percentage = percentOf(inputTaken_, static_cast<std::int64_t>(inputTaken_) + inputRemaining_);
        progress_(percentage);
        // The handler asked to stop. Emptying the buffer and the remaining count makes every later
        // refill fail at its first test.
        if (percentage == -1) {
            inEnd_ = 0;
            inputRemaining_ = 0;
            return false;
        }
    }
    std::this_thread::yield();
    endOfInput_ = false;
    return true;
}

void CompThreadSafety::flushOutput()
{
    std::this_thread::yield();
    dest_->write(output_.data(), static_cast<std::size_t>(outPos_));
    outPos_ = 0;
}

// The loop goes on while bytes are buffered or a refill succeeds. As in getInputByte, the checksum
// counts the bytes as read, before unscrambling. The key index advances once per byte, so block
// and single-byte reads stay in step.
int CompThreadSafety::getInputBytes(std::uint8_t* out, int count)
{
    int n = 0;
    while (n < count && (inPos_ < inEnd_ || refill())) {
        const int take = std::min(count - n, inEnd_ - inPos_);
        const std::uint8_t* bytes = input_.data() + inPos_;
        inputSum_ += byteSum(bytes, take);
        if (unscrambleOnRead_) {
            for (int i = 0; i < take; ++i)
                out[n + i] = keyXorByte(bytes[i]);
        } else {
            std::memcpy(out + n, bytes, static_cast<std::size_t>(take));
        }
        inPos_ += take;
        n += take;
    }
    return n;
}

void CompThreadSafety::putOutputBytes(const std::uint8_t* bytes, int count)
{
    // The whole count is checked before anything is written, so an entry that outgrows its budget
    // writes none of these bytes.
    if (count > outputBudget_)
        overBudget();
    outputBudget_ -= count;
    outputCount_ += count;
    while (count > 0) {
        if (outPos_ == BufferSize)
            flushOutput();
        const int n = std::min(count, BufferSize - outPos_);
        std::uint8_t* out = output_.data() + outPos_;
        if (scrambleOnWrite_) {
            for (int i = 0; i < n; ++i)
                out[i] = keyXorByte(bytes[i]);
        } else {
            std::memcpy(out, bytes, static_cast<std::size_t>(n));
        }
        // Sums the stored bytes, after any scrambling, the same as putOutputByte does.
        outputSum_ += byteSum(out, n);
        outPos_ += n;
        bytes += n;
        count -= n;
    }
}

// Writes straight from the input buffer to dest, bypassing output_. The key transform is done in
// place, once per block, because inPos_ then jumps to inEnd_. reset never sets both key flags, so
// one XOR pass serves either direction.
void CompThreadSafety::copyRemainingInput()
{
    while (inPos_ < inEnd_ || refill()) {
        const int n = inEnd_ - inPos_;
        if (n > outputBudget_)
            overBudget();
        std::uint8_t* bytes = input_.data() + inPos_;
        const std::uint32_t sum = byteSum(bytes, n);
        inputSum_ += sum;
        if (unscrambleOnRead_ || scrambleOnWrite_) {
            for (int i = 0; i < n; ++i)
                bytes[i] = keyXorByte(bytes[i]);
            outputSum_ += byteSum(bytes, n);
        } else {
            // Without a key the output bytes equal the input bytes, so the input sum is reused.
            outputSum_ += sum;
        }
        // Bytes still pending in output_ must reach dest before this direct write, or the output
        // would be out of order.
        if (outPos_ > 0)
            flushOutput();
        dest_->write(bytes, static_cast<std::size_t>(n));
        outputBudget_ -= n;
        outputCount_ += n;
        inPos_ = inEnd_;
    }
}

void CompThreadSafety::overBudget() const
{
    // When compressing, the budget is the input size, so this error means the coded form would
    // exceed it.
    if (expanding_)
        throw ECorruptData();
    throw EUnableToCompress();
}

void CompThreadSafety::reset(const Run& run)
{
    source_ = run.source;
    dest_ = run.dest;
    expanding_ = run.expanding;
    endOfInput_ = false;
    inPos_ = inEnd_ = outPos_ = 0;
    inputRemaining_ = run.inputCount;
    readChunk_ = BufferSize;
    inputSum_ = outputSum_ = 0;
    inputTaken_ = 0;
    outputCount_ = 0;
    // Expanding may write exactly the recorded size, never more.
    outputBudget_ = run.expanding ? run.outputCount : run.inputCount;
    scrambleOnWrite_ = !run.expanding && run.key != 0;
    unscrambleOnRead_ = run.expanding && run.key != 0 && run.unscramble;
    const auto key = static_cast<std::uint32_t>(run.key);
    // The key bytes are taken low byte first. For example, key 0x04030201 XORs the bytes with 01,
    // 02, 03, 04 in turn, restarting at index 0 for each entry.
    keyBytes_ = {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
                 static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 24)};
    keyIndex_ = 0;
}

std::int32_t CompThreadSafety::runMethod(const Run& run, std::int32_t& checksum)
{
    progress_ = run.progress;
    if (progress_) {
        int percentage = 0;
        // The handler sees 0 before reset. If it answers -1, the entry is skipped with checksum
        // left unset and nothing read or written.
        progress_(percentage);
        if (percentage == -1)
            return 0;
    }
    reset(run);
    // An index no codec serves codes nothing: the archive judges the empty result by its sizes
    // and checksum, as for any entry.
    if (const Codec* codec = findCodec(run.method)) {
        if (run.expanding)
            codec->decode(*this, run.outputCount);
        else
            codec->encode(*this);
    }
    // The checksum is taken on the uncompressed side: the output sum when expanding, where no
    // scrambling applies, and the input sum when compressing, where no unscrambling applies.
    checksum = static_cast<std::int32_t>(run.expanding ? outputSum_ : inputSum_);
    // Codecs leave their last partial block in output_, so it must go out before the final
    // progress report.
    if (outPos_ > 0)
        flushOutput();
    if (progress_) {
        int percentage = 100;
        progress_(percentage);
    }
    return outputCount_;
}

} // namespace compression
