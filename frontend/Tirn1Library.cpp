// Binding of Tirn1.so's two exports and the caller-owned buffers they fill.
#include "frontend/Tirn1Library.h"

#include "foundation/GeneralUtilities.h"
#include "frontend/BrevaneErrors.h"
#include "frontend/ExportBinding.h"
#include "frontend/LibraryMessages.h"

#include <algorithm>

namespace frontend {

namespace {
// Sizes of the twelve buffers, in their order; the library writes one byte less, then the terminator.
constexpr std::array<std::size_t, 12> kBufferSizes = {2, 255, 7, 21, 2, 16, 4, 255, 255, 255, 5, 255};
}

// Each buffer starts as zeros at its size. Buffer 1 gets the drive letter in its first byte, and
// buffer 2 gets the file name, so at least one zero always follows each of them.
IdentificationBuffers::IdentificationBuffers(char driveLetter, const std::string& fileName)
{
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        buffers_[i].assign(kBufferSizes[i], '\0');
    buffers_[0][0] = driveLetter;
    // The last byte of buffer 2 is kept for the terminator. With size 255 the room is 254, so a
    // 300-byte name keeps only its first 254 bytes.
    const std::size_t room = kBufferSizes[1] - 1;
    std::copy_n(fileName.begin(), std::min(fileName.size(), room), buffers_[1].begin());
}

std::string IdentificationBuffers::text(int n) const
{
    // n counts from 1, so buffer 1 is buffers_[0].
    const auto& buffer = buffers_[n - 1];
    // The length runs to the first zero byte, or to the whole buffer when the library left none.
    return std::string(buffer.data(), std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin());
}

void IdentificationBuffers::clear(int n)
{
    std::fill(buffers_[n - 1].begin(), buffers_[n - 1].end(), '\0');
}

std::unique_ptr<Tirn1Library> Tirn1Library::open(const std::string& exeFolder)
{
    platform::LibraryHandle handle = nullptr;
    // A missing library file gives null and no error.
    if (!foundation::LoadLibraryIfExists(exeFolder + kLibraryFile, handle))
        return nullptr;
    // The object owns the handle before binding, so if the throw below happens, its destructor
    // still frees the library.
    std::unique_ptr<Tirn1Library> library(new Tirn1Library(handle));
    // The export names are given exactly as the library spells them. Either one missing is a load
    // error, not an absent library.
    if (!bindExport(handle, library->rot01_, "@rot01$qqspct1t1t1t1t1t1t1t1t1t1t1")
        || !bindExport(handle, library->rot02_, "@rot02$qqspct1t1t1"))
        throw ELibraryLoadError(reinstallMessage(kLibraryFile));
    return library;
}

Tirn1Library::~Tirn1Library()
{
    foundation::FreeLibraryHandle(handle_);
}

void Tirn1Library::identify(IdentificationBuffers& b) const
{
    rot01_(b.at(1), b.at(2), b.at(3), b.at(4), b.at(5), b.at(6), b.at(7), b.at(8), b.at(9), b.at(10),
           b.at(11), b.at(12));
}

bool Tirn1Library::verify(IdentificationBuffers& b) const
{
    // Both are cleared so nothing from an earlier call can be read as this call's result.
    b.clear(11);
    b.clear(12);
    const int verified = rot02_(b.at(1), b.at(2), b.at(11), b.at(12));
    // A return of 1 with any text left in buffer 11 still counts as not verified.
    return verified == 1 && b.text(11).empty();
}

} // namespace frontend
