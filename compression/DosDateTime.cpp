// Conversions between file times and packed DOS date-times, in local time.
#include "DosDateTime.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace compression {

namespace fs = std::filesystem;

// Converts the file clock to system time, then to local calendar fields, and packs them. The year
// minus 1980 goes in bits 25-31, the month in 21-24, the day in 16-20, the hour in 11-15, the
// minute in 5-10 and the seconds halved in 0-4. For example, 59 seconds are stored as 29, so odd
// seconds are lost.
std::int32_t fileDosDateTime(const std::string& path)
{
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error)
        return 0;
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
    // Never the shared buffer of localtime: the host may convert times on other threads.
    std::tm local{};
    if (!localtime_r(&t, &local) || local.tm_year < 80)
        return (1 << 21) | (1 << 16); // 1980-01-01, the earliest the form holds
    const auto date = static_cast<std::uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const auto time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return static_cast<std::int32_t>((date << 16) | time);
}

// Unpacks the same bit fields, doubling the seconds.
bool setFileDosDateTime(const std::string& path, std::int32_t dosDateTime)
{
    const auto v = static_cast<std::uint32_t>(dosDateTime);
    std::tm local{};
    local.tm_year = static_cast<int>((v >> 25) & 0x7F) + 80;
    local.tm_mon = static_cast<int>((v >> 21) & 0x0F) - 1;
    local.tm_mday = static_cast<int>((v >> 16) & 0x1F);
    local.tm_hour = static_cast<int>((v >> 11) & 0x1F);
    local.tm_min = static_cast<int>((v >> 5) & 0x3F);
    local.tm_sec = static_cast<int>(v & 0x1F) * 2;
    // -1 lets mktime decide whether daylight saving applies at that local time.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // mktime signals a date it cannot represent with -1, and the file is then left untouched.
    if (t == static_cast<std::time_t>(-1))
        return false;
    std::error_code error;
    fs::last_write_time(path, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t)), error);
    return !error;
}

} // namespace compression
