// The failures of the archive component and its codecs, each with its fixed English message.
#pragma once

#include <stdexcept>
#include <string>

namespace compression {

// Base of every failure raised by the archive component and the codecs.
class ECompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EInvalidHeader : public ECompressionError {
public:
    EInvalidHeader() : ECompressionError("Can't recognize compressed file header") {}
};

class EInvalidHeaderArchiveType : public ECompressionError {
public:
    EInvalidHeaderArchiveType() : ECompressionError("Archive type must be caMulti") {}
};

class EUnrecognizedCompressionMethod : public ECompressionError {
public:
    explicit EUnrecognizedCompressionMethod(const std::string& id)
        : ECompressionError("Unrecognized compression method: \"" + id + "\" in header") {}
};

class EInvalidKey : public ECompressionError {
public:
    EInvalidKey() : ECompressionError("File locked -- valid key required") {}
};

class EBadChecksum : public ECompressionError {
public:
    EBadChecksum() : ECompressionError("Bad checksum during expansion -- data may be invalid") {}
};

class EInsufficientDiskSpace : public ECompressionError {
public:
    using ECompressionError::ECompressionError;
};

class EUnableToCompress : public ECompressionError {
public:
    EUnableToCompress() : ECompressionError("Could not compress data, will store instead") {}
};

class ELZHBadDecodeTable : public ECompressionError {
public:
    ELZHBadDecodeTable() : ECompressionError("Bad decode table in archive!") {}
};

// Coded data that ends before the entry is complete, or decodes to more or fewer bytes
// than the entry records: distinct from a normal end of data.
class ECorruptData : public ECompressionError {
public:
    ECorruptData() : ECompressionError("Compressed data is truncated or damaged") {}
};

// An entry whose expansion would pass the size limit of one run (a decompression bomb).
class EExpandLimit : public ECompressionError {
public:
    explicit EExpandLimit(const std::string& name)
        : ECompressionError("Expanding " + name + " would pass the size limit") {}
};

// An entry name that would land outside the target folder.
class EUnsafeEntryName : public ECompressionError {
public:
    explicit EUnsafeEntryName(const std::string& name)
        : ECompressionError("Entry name leaves the target folder: " + name) {}
};

// A stream or file that cannot be read, written or opened.
class EStreamError : public ECompressionError {
public:
    using ECompressionError::ECompressionError;
};

// A file that cannot be opened or created.
class EFileOpenError : public EStreamError {
public:
    explicit EFileOpenError(const std::string& path) : EStreamError("Cannot open file " + path) {}
};

} // namespace compression
