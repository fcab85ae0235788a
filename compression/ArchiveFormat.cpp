// Little-endian reading and writing of the archive header and the entry records.
#include "ArchiveFormat.h"

#include "CompressionErrors.h"

namespace compression {

namespace {

// The five bytes that open every archive header; a reader compares them without failing on a
// mismatch.
constexpr char Magic[5] = {'A', 'R', 'C', 'H', 0x1A};

// Appends the value's low width bytes, least significant first. For example, 0x1234 with width 2
// gives 0x34, 0x12, and width 1 keeps only the lowest byte.
void put(std::string& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t get(const std::uint8_t* in, int width)
{
    std::uint32_t value = 0;
    // Walks from the last byte down, so in[0] becomes the lowest byte, the inverse of put. For
    // example, 34 12 reads as 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

} // namespace

void writeArchiveHeader(Stream& stream, const ArchiveHeader& header)
{
    std::string out(Magic, 5);
    // The id is padded with spaces and cut to exactly three bytes, so "NO" becomes "NO " and a
    // longer id keeps its first three characters.
    out += (header.compressId + "   ").substr(0, 3);
    // The layout is magic (0-4), id (5-7), total (8-11), type (12), reserved (13-16) and lock flag
    // (17-20): 21 bytes.
    put(out, static_cast<std::uint32_t>(header.total), 4);
    put(out, header.archiveType, 1);
    put(out, static_cast<std::uint32_t>(header.reserved), 4);
    put(out, static_cast<std::uint32_t>(header.lockFlag), 4);
    stream.write(out.data(), out.size());
}

bool readArchiveHeaderBytes(Stream& stream, ArchiveHeader& header, bool& magicOk)
{
    std::uint8_t in[ArchiveHeaderSize];
    if (!stream.readExact(in, sizeof in))
        return false;
    // A wrong magic is reported through the flag while the read still succeeds, leaving the
    // decision to the caller.
    magicOk = std::equal(in, in + 5, reinterpret_cast<const std::uint8_t*>(Magic));
    header.compressId.assign(reinterpret_cast<const char*>(in + 5), 3);
    header.total = static_cast<std::int32_t>(get(in + 8, 4));
    header.archiveType = in[12];
    header.reserved = static_cast<std::int32_t>(get(in + 13, 4));
    header.lockFlag = static_cast<std::int32_t>(get(in + 17, 4));
    return true;
}

void writeEntryHeader(Stream& stream, EntryRecord& record, const std::string& storedName)
{
    // The stored length always follows the name being written, whatever the record held before.
    record.nameLength = static_cast<std::int16_t>(storedName.size());
    std::string out;
    put(out, static_cast<std::uint16_t>(record.nameLength), 2);
    put(out, static_cast<std::uint32_t>(record.dateTime), 4);
    put(out, record.attributes, 2);
    put(out, static_cast<std::uint32_t>(record.uncompressedSize), 4);
    put(out, static_cast<std::uint32_t>(record.compressedSize), 4);
    put(out, record.method, 1);
    put(out, static_cast<std::uint32_t>(record.checksum), 4);
    put(out, static_cast<std::uint32_t>(record.lockFlag), 4);
    out += storedName;
    stream.write(out.data(), out.size());
}

bool readEntryHeader(Stream& stream, EntryRecord& record, std::string& storedName)
{
    std::uint8_t in[EntryRecordSize];
    if (!stream.readExact(in, sizeof in))
        return false;
    // The offsets are 0, 2, 6, 8, 12, 16, 17 and 21, and their widths add up to the 25-byte
    // record.
    record.nameLength = static_cast<std::int16_t>(get(in, 2));
    record.dateTime = static_cast<std::int32_t>(get(in + 2, 4));
    record.attributes = static_cast<std::uint16_t>(get(in + 6, 2));
    record.uncompressedSize = static_cast<std::int32_t>(get(in + 8, 4));
    record.compressedSize = static_cast<std::int32_t>(get(in + 12, 4));
    record.method = in[16];
    record.checksum = static_cast<std::int32_t>(get(in + 17, 4));
    record.lockFlag = static_cast<std::int32_t>(get(in + 21, 4));
    // Impossible values are rejected before the name buffer is allocated from nameLength.
    if (record.nameLength < 1 || record.uncompressedSize < 0 || record.compressedSize < 0)
        throw EInvalidHeader();
    storedName.assign(static_cast<std::size_t>(record.nameLength), '\0');
    if (!stream.readExact(storedName.data(), storedName.size()))
        return false;
    // Checked after the name has been read, so the coded data must fit in what is left of the
    // stream past the name.
    if (record.compressedSize > stream.remaining())
        throw EInvalidHeader();
    return true;
}

} // namespace compression
