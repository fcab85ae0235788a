// Reads a form file one line at a time, as the C runtime's line reads do in binary or text mode.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace identify {

class FormLineReader {
public:
    // Text mode turns every CR LF into LF before a read counts its characters.
    enum class Mode { Binary, Text };

    // The most characters one read takes; a longer line is left for the next reads.
    static constexpr std::size_t MaxRead = 1023;

    FormLineReader(const std::string& path, Mode mode);

    bool isOpen() const { return file_ != nullptr; }

    // The next read: characters up to and including the first LF, at most MaxRead of them,
    // ending at the first NUL byte as C text does. False at the end of the file or on a
    // read error. The view stays valid until the second read after it, so the previous read
    // can still be looked at.
    bool readLine(std::string_view& line);

    // The last read and the one before it (empty before the second read), each also without
    // its line end: up to its first CR or LF.
    std::string_view last() const { return last_.read; }
    std::string_view text() const { return last_.read.substr(0, last_.textLength); }
    std::string_view previous() const { return previous_.read; }
    std::string_view previousText() const { return previous_.read.substr(0, previous_.textLength); }

private:
    struct Read {
        std::string_view read;
        std::size_t textLength = 0;
    };

    // Moves the bytes not yet read to the front and reads the file after them.
    void refill();
    static std::size_t firstBreak(const char* bytes, std::size_t count);
    // Where the first byte c at or after `from` lies, or the data's end.
    std::size_t next(char c, std::size_t from) const;

    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    Mode mode_;
    // The file's bytes as they came, but for the CR of each CR LF handed out, which becomes
    // the read's LF. Reads are views into it; the bytes not yet read move to its front when
    // it is refilled, after the last read handed out is kept aside.
    std::vector<char> chunk_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    // The first NUL at or after the position, or end_: each byte of the file is looked at once.
    std::size_t nul_ = 0;
    bool atEnd_ = false;
    Read last_, previous_;
    std::string kept_;             // the last read, when a refill moved the bytes under it
};

// Where the first CR or LF of the bytes lies, or count when there is none: both looked for at
// once, sixteen bytes at a time.
inline std::size_t FormLineReader::firstBreak(const char* bytes, std::size_t count)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    auto breaks = [&](std::size_t at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, carriageReturn), _mm_cmpeq_epi8(chunk, lineFeed))));
    };
    for (; count - i >= 32; i += 32) {
        if (const unsigned mask = breaks(i) | breaks(i + 16) << 16)
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    for (; count - i >= 16; i += 16) {
        if (const unsigned mask = breaks(i))
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    for (; i < count; ++i)
        if (bytes[i] == '\r' || bytes[i] == '\n')
            return i;
    return count;
}

// Inline: a form's many short lines make the call itself count.
inline bool FormLineReader::readLine(std::string_view& line)
{
    // A CR LF counts one character, so a full read may take one byte more than MaxRead.
    if (end_ - position_ < MaxRead + 1)
        refill();
    if (position_ == end_)
        return false;
    char* begin = chunk_.data() + position_;
    const std::size_t available = end_ - position_;
    const std::size_t span = std::min(available, MaxRead + 1);
    // The first line break ends the line's text; a CR there is the read's end too when an LF
    // follows it, else the LF is looked for after it.
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    const std::size_t textEnd = firstBreak(begin, span);
    std::size_t lineFeed = None;
    if (textEnd < span && begin[textEnd] == '\n') {
        lineFeed = textEnd;
    } else if (textEnd < span) {
        if (textEnd + 1 < available && begin[textEnd + 1] == '\n')
            lineFeed = textEnd + 1;
        else if (const void* found = std::memchr(begin + textEnd + 1, '\n', span - textEnd - 1))
            lineFeed = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
    }
    std::size_t taken = span;      // bytes of the file the read uses
    std::size_t length = span;     // characters of the read
    if (lineFeed != None) {
        const bool crLf = mode_ == Mode::Text && lineFeed > 0 && begin[lineFeed - 1] == '\r';
        taken = lineFeed + 1;
        length = taken - crLf;
        if (length <= MaxRead && crLf)
            begin[lineFeed - 1] = '\n';
    }
    if (length > MaxRead) {
        taken = MaxRead;
        length = MaxRead;
    }
    // C text ends at a NUL, but the read still takes its characters from the file.
    const std::size_t visible = std::min(length, nul_ - position_);
    if (nul_ < position_ + taken)
        nul_ = next('\0', position_ + taken);
    position_ += taken;
    const std::string_view read(begin, visible);
    previous_ = last_;
    last_ = {read, std::min(textEnd, visible)};
    line = read;
    return true;
}

} // namespace identify
