// Reads a form file one line at a time, as the C runtime's line reads do in binary or text mode.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // read error. The view stays valid until the next read.
    bool readLine(std::string_view& line);

private:
    bool fill();
    void translateLineEnds();

    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    Mode mode_;
    std::vector<char> chunk_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool heldCarriageReturn_ = false;
    std::string line_;
};

} // namespace identify
