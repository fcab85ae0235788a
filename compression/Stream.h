// Byte streams the archive component reads and writes: memory and files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace compression {

class Stream {
public:
    virtual ~Stream() = default;
    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    // Writes all bytes or raises EStreamError.
    virtual void write(const void* buffer, std::size_t count) = 0;
    virtual std::int64_t position() const = 0;
    virtual void seek(std::int64_t position) = 0;
    virtual std::int64_t size() const = 0;
    // Finishes writing; raises EStreamError when written data could not be kept.
    virtual void close() {}

    std::int64_t remaining() const { return size() - position(); }
    // Reads exactly count bytes or returns false (position then undefined).
    bool readExact(void* buffer, std::size_t count) { return read(buffer, count) == count; }
};

class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}

    std::size_t read(void* buffer, std::size_t count) override;
    void write(const void* buffer, std::size_t count) override;
    std::int64_t position() const override { return position_; }
    void seek(std::int64_t position) override;
    std::int64_t size() const override { return static_cast<std::int64_t>(data_.size()); }

    const std::string& bytes() const { return data_; }
    // Empties the stream but keeps its storage, for reuse.
    void clear()
    {
        data_.clear();
        position_ = 0;
    }

private:
    std::string data_;
    std::size_t position_ = 0;
};

// A file opened through the C library; closing flushes and reports a failed write.
class FileStream : public Stream {
public:
    enum Mode { OpenRead, Create, OpenReadWrite };
    FileStream(const std::string& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    std::size_t read(void* buffer, std::size_t count) override;
    void write(const void* buffer, std::size_t count) override;
    std::int64_t position() const override;
    void seek(std::int64_t position) override;
    std::int64_t size() const override;
    // Flushes and closes; raises EStreamError when buffered data could not be written.
    void close() override;

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

} // namespace compression
