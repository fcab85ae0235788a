// Engine runs over memory streams, data generators and the LHA wrapper of the codec tests.
#include "CodecTestSupport.h"

#include "compression/CompThreadSafety.h"

#include <random>

using compression::CompThreadSafety;
using compression::MemoryStream;

namespace codectest {

namespace {

// Takes the run by value and points it at streams local to this call, so each encode or decode
// starts from fresh memory; inputCount is the whole input, meaning the plain bytes when coding and
// the coded bytes when expanding.
std::string runEngine(CompThreadSafety::Run run, const std::string& input, std::int32_t& checksum)
{
    MemoryStream source(input);
    MemoryStream dest;
    run.source = &source;
    run.dest = &dest;
    run.inputCount = static_cast<std::int32_t>(input.size());
    CompThreadSafety engine;
    // The return value is dropped and nothing is caught, so EUnableToCompress, ECorruptData and
    // the table errors reach the test unchanged; the checksum is whatever runMethod left in it.
    engine.runMethod(run, checksum);
    return dest.bytes();
}

} // namespace

Coded encode(int method, const std::string& data, std::int32_t key)
{
    CompThreadSafety::Run run;
    run.method = method;
    run.key = key;
    Coded coded;
    coded.bytes = runEngine(run, data, coded.checksum);
    return coded;
}

// A key of 0 means no unscrambling, so the same 0 default serves as "no key" for both encode and
// decode; outputCount caps what the engine may write, and a local sum lets a null checksum pointer
// be passed.
std::string decode(int method, const std::string& coded, std::int32_t size, std::int32_t* checksum, std::int32_t key)
{
    CompThreadSafety::Run run;
    run.method = method;
    run.expanding = true;
    run.unscramble = key != 0;
    run.key = key;
    run.outputCount = size;
    std::int32_t sum = 0;
    std::string out = runEngine(run, coded, sum);
    if (checksum)
        *checksum = sum;
    return out;
}

// Unsigned, so the sum wraps modulo 2^32; tests cast the engine's signed checksum to compare with
// it.
std::uint32_t byteSum(const std::string& data)
{
    std::uint32_t sum = 0;
    for (unsigned char c : data)
        sum += c;
    return sum;
}

std::string text(std::size_t size)
{
    static const std::string words[] = {"formulario ", "Tirn ", "protocolo ", "de ", "envio ", "recibo\r\n",
                                        "a ", "instituicao ", "Brevane ", "dados ", "1999 ", "versao "};
    // The fixed seed makes the output depend only on size, and a shorter text is always a prefix
    // of a longer one.
    std::mt19937 random(7);
    std::string out;
    while (out.size() < size)
        out += words[random() % 12];
    // Cuts the last word so the length is exact; a size of 0 gives an empty string.
    out.resize(size);
    return out;
}

std::string randomBytes(std::size_t size, unsigned seed)
{
    // Seed 1 by default; the marker kind passes 3 so its random bytes differ from the random
    // kind's.
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (auto& c : out)
        c = static_cast<char>(random());
    return out;
}

const std::vector<DataKind>& dataKinds()
{
    static const std::vector<DataKind> kinds = {
        {"zeros", [](std::size_t n) { return std::string(n, '\0'); }},
        {"repeated", [](std::size_t n) { return std::string(n, 'x'); }},
        {"marker", [](std::size_t n) {
             std::string s = randomBytes(n, 3);
             // In each group of 15 positions only 3, 6, 9 and 12 keep their random byte; the other
             // 11 become 0x94, so the run-length marker appears alone, in pairs and in runs.
             for (std::size_t i = 0; i < n; ++i)
                 if (i % 3 != 0 || (i / 3) % 5 == 0)
                     s[i] = static_cast<char>(0x94);
             return s;
         }},
        {"spaces", [](std::size_t n) { return std::string(n, ' '); }},
        {"text", [](std::size_t n) { return text(n); }},
        {"random", [](std::size_t n) { return randomBytes(n); }},
    };
    return kinds;
}

std::uint16_t crc16(const std::string& data)
{
    // Bitwise CRC, least significant bit first, starting from 0 with no final inversion.
    std::uint16_t crc = 0;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

namespace {

// Little-endian, as the header fields are stored.
void put16(std::string& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, std::uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

} // namespace

std::string lhaLevel0(const std::string& method, const std::string& name, const std::string& coded,
                      const std::string& original)
{
    std::string h;
    h += method;
    put32(h, static_cast<std::uint32_t>(coded.size()));
    put32(h, static_cast<std::uint32_t>(original.size()));
    put32(h, (20u << 25 | 6u << 21 | 15u << 16) | (12u << 11 | 30u << 5)); // 2000-06-15 12:30:00
    h += '\x20';                                                       // attribute: archive
    h += '\0';                                                         // level 0
    h += static_cast<char>(name.size());
    h += name;
    put16(h, crc16(original));
    // The 8-bit sum covers only the header body, not the length and sum bytes placed before it.
    unsigned char sum = 0;
    for (unsigned char c : h)
        sum = static_cast<unsigned char>(sum + c);
    std::string file;
    file += static_cast<char>(h.size());
    file += static_cast<char>(sum);
    file += h;
    file += coded;
    // A zero byte where the next header's length would be, so the archive ends after this entry.
    file += '\0';
    return file;
}

} // namespace codectest
