// Checked dynamic byte arrays (1-based) that hold decoded GIF pixels row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace gif {

class EIndexOutOfBounds : public std::runtime_error {
public:
    EIndexOutOfBounds() : std::runtime_error("Dynamic array index out of bounds") {}
};

class ENotEnoughMemory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest block one array may reserve. A tiny file can declare a 65535 x 65535 image;
// past this size the request fails like any other allocation that cannot be had.
std::size_t MaxBlockSize();
void SetMaxBlockSize(std::size_t bytes);

class TBigByteArray {
public:
    explicit TBigByteArray(std::size_t n);

    std::size_t Size() const { return size_; }
    std::uint8_t GetByte(std::size_t i) const;
    void SetByte(std::size_t i, std::uint8_t value);
    std::uint8_t* Data() { return data_.get(); }
    const std::uint8_t* Data() const { return data_.get(); }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    void CheckIndex(std::size_t i) const;

    std::size_t size_ = 0;
    std::unique_ptr<std::uint8_t, Free> data_;
};

class TByteArray2D {
public:
    TByteArray2D(std::size_t width, std::size_t height);

    std::size_t Width() const { return width_; }
    std::size_t Height() const { return height_; }
    // A copy of row r (1-based); a row outside the array raises the index error.
    TBigByteArray GetRow(std::size_t r) const;
    void SetRow(std::size_t r, const TBigByteArray& row);
    // Row r (1-based) without copying; r must be inside the array.
    const std::uint8_t* RowData(std::size_t r) const;

private:
    TBigByteArray bytes_;
    std::size_t width_;
    std::size_t height_;
};

} // namespace gif
