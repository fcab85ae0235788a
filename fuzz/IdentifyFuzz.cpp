// Both Tirn1 exports over arbitrary form file bytes, with buffers of exactly their minimum sizes.
#include "identify/Tirn1.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const FileName = "form.txt";

// A drive F over a folder in the fuzzer's work folder, which holds the file under test.
const std::filesystem::path& driveFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::current_path() / "fuzz-drive";
        std::filesystem::create_directories(made);
        setenv("BREVANE_DRIVES", ("F=" + made.string() + "/:removable").c_str(), 1);
        return made;
    }();
    return folder;
}

// A buffer of exactly its size, so the address sanitizer sees any write past it. An "out"
// buffer starts without a terminator: the library must write one.
struct Buffer {
    explicit Buffer(std::size_t size) : size(size), bytes(new char[size])
    {
        std::memset(bytes.get(), 'x', size);
    }
    Buffer(std::size_t size, const char* text) : Buffer(size)
    {
        std::strncpy(bytes.get(), text, size);
        bytes[size - 1] = '\0';
    }
    bool terminated() const { return std::memchr(bytes.get(), '\0', size) != nullptr; }

    std::size_t size;
    std::unique_ptr<char[]> bytes;
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isCode(const char* code)
{
    for (const char* known : {"", "0001", "0002", "0003", "0004", "0005"})
        if (std::strcmp(code, known) == 0)
            return true;
    return false;
}

void identify()
{
    Buffer drive(2, "F"), name(std::strlen(FileName) + 1, FileName), version(4, "");
    std::vector<Buffer> out;
    for (std::size_t size : {20, 2, 1, 4, 255, 255, 255, 5, 255})
        out.emplace_back(size);
    const int result = rot01(drive.bytes.get(), name.bytes.get(), version.bytes.get(), out[0].bytes.get(),
                             out[1].bytes.get(), out[2].bytes.get(), out[3].bytes.get(), out[4].bytes.get(),
                             out[5].bytes.get(), out[6].bytes.get(), out[7].bytes.get(), out[8].bytes.get());
    require(version.terminated());
    for (const Buffer& buffer : out)
        require(buffer.terminated());
    const char* code = out[7].bytes.get();
    require(isCode(code) && std::strcmp(code, "0003") < 0);
    require(result == (*code == '\0' ? 1 : 0));
}

void verify()
{
    Buffer drive(2, "F"), name(std::strlen(FileName) + 1, FileName), code(5), message(255, "");
    const int result = rot02(drive.bytes.get(), name.bytes.get(), code.bytes.get(), message.bytes.get());
    require(code.terminated() && message.terminated());
    require(isCode(code.bytes.get()));
    require(result == (*code.bytes.get() == '\0' ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(driveFolder() / FileName, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    identify();
    verify();
    return 0;
}
