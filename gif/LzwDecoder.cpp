// Decodes one image's LZW data into its pixel rows, in file order or interlaced.
#include "gif/LzwDecoder.h"

#include "gif/ByteArrays.h"
#include "gif/ByteBuffer.h"
#include "gif/GifProgress.h"
#include "gif/GifTypes.h"

#include <algorithm>
#include <array>

namespace gif {

namespace {

constexpr int kTableSize = 4096;
constexpr int kMaxCodeWidth = 12;

// Codes are packed least-significant bit first.
class CodeReader {
public:
    explicit CodeReader(TByteBuffer& data) : data_(data) {}

    int Read(int width)
    {
        while (bitCount_ < width) {
            bits_ |= static_cast<std::uint32_t>(data_.NextByte()) << bitCount_;
            bitCount_ += 8;
        }
        int code = static_cast<int>(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        bitCount_ -= width;
        return code;
    }

private:
    TByteBuffer& data_;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// Collects decoded pixels into rows and stores each finished row at its place in the image.
class RowWriter {
public:
    RowWriter(TByteArray2D& pixels, bool interlaced)
        : pixels_(pixels), row_buffer_(pixels.Width()), interlaced_(interlaced)
    {
    }

    // Room for n more pixels in the current row, or null when they would not all fit there;
    // Advance(n) takes them once written.
    std::uint8_t* Room(std::size_t n)
    {
        return column_ + n <= pixels_.Width() ? row_buffer_.Data() + column_ : nullptr;
    }
    void Advance(std::size_t n)
    {
        column_ += n;
        if (column_ == pixels_.Width())
            FinishRow();
    }

    // Puts the count pixels that lie backwards from `last` down (a string decoded from its end).
    void PutReversed(const std::uint8_t* last, std::size_t count)
    {
        const std::size_t width = pixels_.Width();
        // A zero-width image has no room for any pixel.
        if (width == 0)
            throw EIndexOutOfBounds();
        std::uint8_t* row = row_buffer_.Data();
        while (count > 0) {
            const std::size_t take = std::min(count, width - column_);
            for (std::size_t i = 0; i < take; ++i)
                row[column_ + i] = *last--;
            column_ += take;
            count -= take;
            if (column_ == width)
                FinishRow();
        }
    }

private:
    static constexpr std::array<std::size_t, 4> kPassStart{0, 4, 2, 1};
    static constexpr std::array<std::size_t, 4> kPassStep{8, 8, 4, 2};

    void FinishRow()
    {
        const std::size_t height = pixels_.Height();
        if (height > 200)
            ReportProgress(static_cast<float>(row_ + 1) / static_cast<float>(height));
        ProcessPendingEvents();
        pixels_.SetRow(row_ + 1, row_buffer_);
        row_ = NextRow();
        column_ = 0;
    }

    // Past the last row of the last pass the row stays outside the image, so further data
    // raise the array's index error.
    std::size_t NextRow()
    {
        const std::size_t height = pixels_.Height();
        if (!interlaced_)
            return row_ + 1;
        std::size_t next = row_ + kPassStep[pass_];
        while (next >= height) {
            if (++pass_ == kPassStart.size())
                return height;
            next = kPassStart[pass_];
        }
        return next;
    }

    TByteArray2D& pixels_;
    TBigByteArray row_buffer_;
    bool interlaced_;
    std::size_t row_ = 0;
    std::size_t column_ = 0;
    std::size_t pass_ = 0;
};

class Decoder {
public:
    Decoder(int codeSize, TByteBuffer& data, TByteArray2D& pixels, bool interlaced)
        : codeSize_(codeSize), clear_(1 << codeSize), end_(clear_ + 1), reader_(data), rows_(pixels, interlaced)
    {
        ResetTable();
    }

    void Run()
    {
        int code = reader_.Read(width_);
        bool first = true;
        while (code != end_) {
            if (code == clear_) {
                ResetTable();
                do
                    code = reader_.Read(width_);
                while (code == clear_);
                if (code == end_)
                    throw EGifException("Bad code");
                StartString(code);
            } else if (first) {
                StartString(code);
            } else if (code < next_) {
                Output(code);
                AddEntry(oldCode_, firstByte_);
                oldCode_ = code;
            } else if (code == next_) {
                AddEntry(oldCode_, FirstByteOf(oldCode_));
                Output(code);
                oldCode_ = code;
            } else {
                throw EGifException("Bad code");
            }
            first = false;
            Flush();
            code = reader_.Read(width_);
            if (overflow_ && code != clear_)
                throw EGifException("Code size overflow");
            overflow_ = false;
        }
    }

private:
    static std::array<std::uint16_t, kTableSize> LiteralLengths()
    {
        std::array<std::uint16_t, kTableSize> lengths;
        lengths.fill(1);
        return lengths;
    }

    void ResetTable()
    {
        width_ = codeSize_ + 1;
        next_ = end_ + 1;
        limit_ = 1 << width_;
    }

    // The first code after a clear stands alone: a literal, or 0 for anything else.
    void StartString(int code)
    {
        if (code >= next_)
            code = 0;
        oldCode_ = code;
        Push(Literal(code));
    }

    std::uint8_t Literal(int code) const
    {
        // With 9-bit codes the literals run up to 511; a pixel holds one byte.
        if (code > 255)
            throw EGifException("Range check error");
        return static_cast<std::uint8_t>(code);
    }

    // Writes the code's string. One that fits in the current row goes straight there, from
    // its end; a longer one is gathered on the stack first.
    void Output(int code)
    {
        const std::size_t length = length_[static_cast<std::size_t>(code)];
        if (std::uint8_t* room = rows_.Room(length)) {
            std::uint8_t* at = room + length;
            while (code > end_) {
                *--at = suffix_[code];
                code = prefix_[code];
            }
            if (code >= clear_ || at != room + 1)
                throw EGifException("Bad code");
            firstByte_ = Literal(code);
            *room = firstByte_;
            rows_.Advance(length);
            return;
        }
        std::size_t size = stackSize_;
        while (code > end_) {
            if (size == stack_.size())
                throw EGifException("Bad code");
            stack_[size++] = suffix_[code];
            code = prefix_[code];
        }
        stackSize_ = size;
        if (code >= clear_)
            throw EGifException("Bad code");
        firstByte_ = Literal(code);
        Push(firstByte_);
    }

    std::uint8_t FirstByteOf(int code) const
    {
        while (code > end_)
            code = prefix_[code];
        if (code >= clear_)
            throw EGifException("Bad code");
        return Literal(code);
    }

    // A full table waits for the clear code that must follow.
    void AddEntry(int prefix, std::uint8_t suffix)
    {
        if (next_ >= kTableSize)
            return;
        prefix_[next_] = static_cast<std::uint16_t>(prefix);
        suffix_[next_] = suffix;
        length_[next_] = static_cast<std::uint16_t>(length_[prefix] + 1);
        ++next_;
        if (next_ == limit_) {
            if (width_ == kMaxCodeWidth) {
                overflow_ = true;
            } else {
                limit_ *= 2;
                ++width_;
            }
        }
    }

    void Push(std::uint8_t byte)
    {
        if (stackSize_ == stack_.size())
            throw EGifException("Bad code");
        stack_[stackSize_++] = byte;
    }

    void Flush()
    {
        if (stackSize_ > 0)
            rows_.PutReversed(stack_.data() + stackSize_ - 1, stackSize_);
        stackSize_ = 0;
    }

    const int codeSize_;
    const int clear_;
    const int end_;
    CodeReader reader_;
    RowWriter rows_;
    std::array<std::uint16_t, kTableSize> prefix_{};
    std::array<std::uint8_t, kTableSize> suffix_{};
    // The length of each code's string: 1 for the literals and the clear and end codes.
    std::array<std::uint16_t, kTableSize> length_ = LiteralLengths();
    std::array<std::uint8_t, kTableSize> stack_{};
    std::size_t stackSize_ = 0;
    int width_ = 0;
    int next_ = 0;
    int limit_ = 0;
    int oldCode_ = 0;
    std::uint8_t firstByte_ = 0;
    bool overflow_ = false;
};

} // namespace

void DecodeLzw(std::uint8_t codeSize, TByteBuffer& data, TByteArray2D& pixels, bool interlaced)
{
    if (codeSize < 2 || codeSize > 9)
        throw EGifException("Bad code Size");
    data.Reset();
    Decoder decoder(codeSize, data, pixels, interlaced);
    try {
        decoder.Run();
    } catch (const EBufferEnd&) {
        // The data ended before the end code: the rows decoded so far stay.
    }
}

} // namespace gif
