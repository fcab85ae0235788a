// Tests of the checked byte arrays that hold decoded pixels.
#include "gif/ByteArrays.h"

#include <gtest/gtest.h>

namespace {

// Runs fn and returns the text of any std::exception it throws, or an empty string when it throws
// none, so tests can compare exact messages.
template <class Fn>
std::string ErrorOf(Fn fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(ByteArrays, BigByteArrayIndexesFromOneToSize)
{
    // Valid indices run from 1 to 5; both 0 and 6 are refused.
    gif::TBigByteArray array(5);
    EXPECT_EQ(ErrorOf([&] { array.SetByte(0, 1); }), "Dynamic array index out of bounds");
    EXPECT_EQ(ErrorOf([&] { array.SetByte(6, 1); }), "Dynamic array index out of bounds");
    array.SetByte(5, 42);
    array.SetByte(1, 7);
    EXPECT_EQ(array.GetByte(5), 42);
    EXPECT_EQ(array.GetByte(1), 7);
    EXPECT_EQ(array.GetByte(3), 0) << "new arrays are cleared";
    EXPECT_THROW(array.GetByte(6), gif::EIndexOutOfBounds);
}

TEST(ByteArrays, BlockLargerThanAvailableMemory)
{
    // The block limit is process-wide, so the test saves it and restores it at the end.
    const std::size_t saved = gif::MaxBlockSize();
    gif::SetMaxBlockSize(1000);
    EXPECT_EQ(ErrorOf([] { gif::TBigByteArray big(1001); }),
              "error in TBigByteArray.create: Not enough contiguous memory available\r\n"
              " requested memory block: 1001 bytes");
    // 65535 x 65535 bytes is far above the 1000-byte limit, so the 2D array fails in its backing
    // array. Only the message prefix is compared because the rest includes the size.
    EXPECT_EQ(ErrorOf([] { gif::TByteArray2D huge(65535, 65535); }).substr(0, 22), "error in TBigByteArray");
    EXPECT_NO_THROW(gif::TBigByteArray fits(1000));
    gif::SetMaxBlockSize(saved);
}

TEST(ByteArrays, RowsAreCheckedAndCopied)
{
    gif::TByteArray2D matrix(3, 2);
    gif::TBigByteArray row(3);
    row.SetByte(1, 1);
    row.SetByte(3, 3);
    matrix.SetRow(2, row);
    // Changing the source row after SetRow leaves the matrix unchanged, as GetRow(2) still returns
    // 1, so SetRow copies.
    row.SetByte(1, 9);
    const gif::TBigByteArray back = matrix.GetRow(2);
    EXPECT_EQ(back.GetByte(1), 1);
    EXPECT_EQ(back.GetByte(3), 3);
    // Row 1 was never set and still reads as zero.
    EXPECT_EQ(matrix.GetRow(1).GetByte(1), 0);

    EXPECT_EQ(ErrorOf([&] { matrix.SetRow(0, row); }), "Dynamic array index out of bounds");
    EXPECT_EQ(ErrorOf([&] { matrix.SetRow(3, row); }), "Dynamic array index out of bounds");
    // A 2-byte row does not fit a 3-wide matrix and is rejected with its own message.
    EXPECT_EQ(ErrorOf([&] { matrix.SetRow(1, gif::TBigByteArray(2)); }),
              "Row doesn't have equal number of elements as Matrix row");
    EXPECT_EQ(ErrorOf([&] { matrix.GetRow(3); }), "Dynamic array index out of bounds");

    // Zero dimensions are accepted and simply report zero width and height.
    gif::TByteArray2D empty(0, 0);
    EXPECT_EQ(empty.Width(), 0u);
    EXPECT_EQ(empty.Height(), 0u);
}
