// The archive file's header and entry records, byte for byte, and the method table.
#pragma once

#include "Stream.h"

#include <array>
#include <cstdint>
#include <string>

namespace compression {

constexpr int ArchiveHeaderSize = 21;
constexpr int EntryRecordSize = 25;
constexpr std::uint8_t caMulti = 1;

// The five methods in index order; index 3 is the custom method of the OnCompress event.
constexpr std::array<const char*, 5> CompressIds = {"NON", "RLE", "LZH", "CUS", "LH5"};
constexpr int MethodCustom = 3;

struct ArchiveHeader {
    std::string compressId = "NON"; // three characters
    std::int32_t total = 0;         // sum of the entries' uncompressed sizes
    std::uint8_t archiveType = caMulti;
    std::int32_t reserved = 0;
    std::int32_t lockFlag = 0;
};

struct EntryRecord {
    std::int16_t nameLength = 0;
    std::int32_t dateTime = 0;
    std::uint16_t attributes = 0;
    std::int32_t uncompressedSize = 0;
    std::int32_t compressedSize = 0;
    std::uint8_t method = 0;
    std::int32_t checksum = 0;
    std::int32_t lockFlag = 0;
};

// Writes the 21 header bytes (the magic "ARCH" 0x1A first).
void writeArchiveHeader(Stream& stream, const ArchiveHeader& header);
// Reads 21 bytes; false when fewer are there. The magic and type are checked by the caller.
bool readArchiveHeaderBytes(Stream& stream, ArchiveHeader& header, bool& magicOk);

// Writes the 25-byte record (name length taken from the name) and the stored name bytes.
void writeEntryHeader(Stream& stream, EntryRecord& record, const std::string& storedName);
// Reads a record and its name. False when fewer than 25 bytes or fewer than name-length
// name bytes are there (a normal end). A record no archive can hold (a name length below 1,
// negative sizes, or coded data passing the stream's end) raises EInvalidHeader.
bool readEntryHeader(Stream& stream, EntryRecord& record, std::string& storedName);

} // namespace compression
