// Checked dynamic byte arrays (1-based) that hold decoded GIF pixels row by row.
#include "gif/ByteArrays.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gif {

namespace {
// 512 << 20 is 536870912 bytes; the limit is read and written atomically.
std::atomic<std::size_t> maxBlockSize{std::size_t{512} << 20};

// Returns a * b, or SIZE_MAX when the product would overflow, so a huge width times height asks
// for an impossible block and fails instead of wrapping to a small one.
std::size_t CheckedProduct(std::size_t a, std::size_t b)
{
    if (a != 0 && b > SIZE_MAX / a)
        return SIZE_MAX;
    return a * b;
}
} // namespace

std::size_t MaxBlockSize()
{
    return maxBlockSize;
}

void SetMaxBlockSize(std::size_t bytes)
{
    maxBlockSize = bytes;
}

void TBigByteArray::Free::operator()(std::uint8_t* p) const
{
    std::free(p);
}

// Zero-filled, so rows a cut stream never reached read as colour 0 rather than stale memory.
TBigByteArray::TBigByteArray(std::size_t n)
{
    // An empty array keeps a null block and size 0, so every index fails the check.
    if (n == 0)
        return;
    // A request over the limit takes the same path as a failed calloc and raises ENotEnoughMemory
    // with the requested size.
    std::uint8_t* block = n <= MaxBlockSize() ? static_cast<std::uint8_t*>(std::calloc(n, 1)) : nullptr;
    if (!block)
        throw ENotEnoughMemory("error in TBigByteArray.create: Not enough contiguous memory available\r\n"
                               " requested memory block: " + std::to_string(n) + " bytes");
    data_.reset(block);
    size_ = n;
}

void TBigByteArray::CheckIndex(std::size_t i) const
{
    // Valid indices run from 1 to size_; index i maps to byte i - 1.
    if (i < 1 || i > size_)
        throw EIndexOutOfBounds();
}

std::uint8_t TBigByteArray::GetByte(std::size_t i) const
{
    CheckIndex(i);
    return data_.get()[i - 1];
}

void TBigByteArray::SetByte(std::size_t i, std::uint8_t value)
{
    CheckIndex(i);
    data_.get()[i - 1] = value;
}

TByteArray2D::TByteArray2D(std::size_t width, std::size_t height)
    : bytes_(CheckedProduct(width, height)), width_(width), height_(height)
{
}

const std::uint8_t* TByteArray2D::RowData(std::size_t r) const
{
    if (r < 1 || r > height_)
        throw EIndexOutOfBounds();
    // Row r starts (r - 1) * width_ bytes in; with width 10, row 3 starts at byte 20.
    return bytes_.Data() + (r - 1) * width_;
}

TBigByteArray TByteArray2D::GetRow(std::size_t r) const
{
    const std::uint8_t* source = RowData(r);
    TBigByteArray row(width_);
    // A zero width leaves both blocks null, so the copy is skipped.
    if (width_ > 0)
        std::memcpy(row.Data(), source, width_);
    return row;
}

void TByteArray2D::SetRow(std::size_t r, const TBigByteArray& row)
{
    if (r < 1 || r > height_)
        throw EIndexOutOfBounds();
    // The row has to match the width exactly; shorter or longer rows raise.
    if (row.Size() != width_)
        throw std::runtime_error("Row doesn't have equal number of elements as Matrix row");
    if (width_ > 0)
        std::memcpy(bytes_.Data() + (r - 1) * width_, row.Data(), width_);
}

} // namespace gif
