// A hand-written byte transcript of one client-server session, and blocks compared with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace transcript {

using Bytes = std::vector<std::uint8_t>;

struct Field {
    Bytes bytes;
    std::string name;
    int line = 0;
    // A text's count and characters that vary with the machine: any dotted address passes.
    bool masked = false;
};

// One block on the socket.
struct Message {
    char side = 'C';  // 'C' client, 'S' server
    std::string name;
    int line = 0;
    std::vector<Field> fields;

    // The message as written: what a test playing this side sends.
    Bytes bytes() const;
};

// Reads the file: "== name" opens a message, "C> hex ; name", "S> hex ; name" and "C~> hex ; name"
// are its fields, "#" lines are notes. Raises std::runtime_error naming the line of a malformed
// entry, and of a message whose payload length does not count its own fields, so a slip of the
// hand fails loudly instead of passing as a product fault.
std::vector<Message> ReadTranscript(const std::filesystem::path& file);

// Empty when the block is the message; otherwise the first field that differs, with its
// offset in the block and both byte runs.
std::string CompareBlock(const Message& message, const Bytes& block);

std::uint32_t LittleEndianWord(const std::uint8_t* at);

} // namespace transcript
