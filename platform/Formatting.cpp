// Delphi-style date, time and number texts, written by hand so the locale never changes them.
#include "platform/Formatting.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace platform {

namespace {

// Milliseconds in a day; the time of day is stored as a fraction of this.
constexpr double msPerDay = 86400000.0;

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end of a year: 2000-02-29 is handled as year 1999.
    y -= m <= 2;
    // An era is a 400-year cycle of 146097 days; subtracting 399 makes the division round down for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1: March 1 gives 0, January 1 (m = 1, shifted to 10)
    // gives (1530 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant shifts the count so that 1970-01-01 is day 0: that date gives doe 135080 and
    // era 4, and 4 * 146097 + 135080 is exactly 719468.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    // The inverse of daysFromCivil: the count is moved back to March-based years, and the era
    // division again rounds down for negative days.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the year before, so they add the year back.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Date-time values count days from 1899-12-30, so that date encodes as 0 and 1899-12-31 as 1.
const std::int64_t epochOffset = daysFromCivil(1899, 12, 30);
// The day numbers of 0001-01-01 and 9999-12-31 bound what decodeDateTime accepts.
const double FirstDay = static_cast<double>(daysFromCivil(1, 1, 1) - epochOffset);
const double LastDay = static_cast<double>(daysFromCivil(9999, 12, 31) - epochOffset);

std::string padded(int value, int width)
{
    std::string text = std::to_string(value);
    // Pads with zeros only when shorter and never cuts: padded(7, 2) is "07", padded(2024, 2)
    // stays "2024".
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

ConvertError invalid(const std::string& text, const char* what)
{
    return ConvertError("'" + text + "' is not a valid " + what);
}

// 0 for Sunday.
int dayOfWeek(const DateTimeParts& p)
{
    // 1899-12-30 was a Saturday.
    const auto days = static_cast<std::int64_t>(daysFromCivil(p.year, static_cast<unsigned>(p.month),
                                                              static_cast<unsigned>(p.day)) - epochOffset);
    // Day 0 is a Saturday (6), hence the +6; the second modulo keeps negative days in 0..6, so day
    // -1 gives 5, a Friday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7);
}

// Writes one format token starting at format[i] and returns its length.
std::size_t formatToken(const std::string& format, std::size_t i, const DateTimeParts& p,
                        bool& lastWasHour, std::string& out)
{
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    // run counts repeats of the same letter regardless of case, so "dddd" gives run 4.
    std::size_t run = 1;
    while (i + run < format.size()
           && std::tolower(static_cast<unsigned char>(format[i + run])) == c)
        ++run;
    const FormatSettings& fs = formatSettings();
    const bool wide = run >= 2;
    // Numeric tokens use at most two letters, so "hhh" writes a padded hour and the third "h"
    // starts a new token.
    const std::size_t used = wide ? 2 : 1;
    switch (c) {
    case 'd':
        lastWasHour = false;
        if (run <= 2) {
            out += wide ? padded(p.day, 2) : std::to_string(p.day);
            return used;
        }
        if (run <= 4) {
            const auto& names = run == 3 ? fs.shortDayNames : fs.longDayNames;
            out += names[static_cast<std::size_t>(dayOfWeek(p))];
            return run;
        }
        // Five d's expand the short date format and six or more the long one, with at most six
        // letters used up.
        out += formatDateTime(run == 5 ? fs.shortDateFormat : fs.longDateFormat, encodeDateTime(p));
        return std::min<std::size_t>(run, 6);
    case 'm':
        // After an hour, "m" means minutes: in "hh:mm" the ':' leaves lastWasHour set, so "mm"
        // writes the minute.
        if (run >= 3 && !lastWasHour) {
            const auto& names = run == 3 ? fs.shortMonthNames : fs.longMonthNames;
            // clamp keeps the index within the twelve names.
            out += names[static_cast<std::size_t>(std::clamp(p.month, 1, 12) - 1)];
            return std::min<std::size_t>(run, 4);
        }
        if (lastWasHour)
            out += wide ? padded(p.minute, 2) : std::to_string(p.minute);
        else
            out += wide ? padded(p.month, 2) : std::to_string(p.month);
        lastWasHour = false;
        return used;
    case 'y':
        // "y" and "yy" give two digits, longer runs four.
        out += run <= 2 ? padded(p.year % 100, 2) : padded(p.year, 4);
        lastWasHour = false;
        return run;
    case 'h':
        out += wide ? padded(p.hour, 2) : std::to_string(p.hour);
        lastWasHour = true;
        return used;
    case 'n':
        out += wide ? padded(p.minute, 2) : std::to_string(p.minute);
        lastWasHour = false;
        return used;
    case 's':
        out += wide ? padded(p.second, 2) : std::to_string(p.second);
        lastWasHour = false;
        return used;
    case 'z':
        out += run >= 3 ? padded(p.msec, 3) : std::to_string(p.msec);
        lastWasHour = false;
        return run >= 3 ? 3 : 1;
    case 't':
        out += formatDateTime(wide ? fs.longTimeFormat : fs.shortTimeFormat, encodeDateTime(p));
        lastWasHour = false;
        return used;
    case 'c': {
        lastWasHour = false;
        const double value = encodeDateTime(p);
        out += formatDateTime(fs.shortDateFormat, value);
        // The "c" token adds the time only when it is not exactly midnight.
        if (p.hour || p.minute || p.second || p.msec)
            out += " " + formatDateTime(fs.longTimeFormat, value);
        return 1;
    }
    case '/':
        out += fs.dateSeparator;
        return 1;
    case ':':
        out += fs.timeSeparator;
        return 1;
    // Any other character is copied as it stands.
    default:
        out += format[i];
        return 1;
    }
}

// Reads an unsigned decimal field; false when there is none.
bool readNumber(const std::string& text, std::size_t& pos, int& value)
{
    const std::size_t start = pos;
    value = 0;
    // At most nine digits are read, so the value stays below 10^9 and fits an int; further digits
    // stay in place and fail the separator or end check.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && pos - start < 9)
        value = value * 10 + (text[pos++] - '0');
    return pos > start;
}

bool readTime(const std::string& text, std::size_t& pos, DateTimeParts& p)
{
    const char sep = formatSettings().timeSeparator;
    // Hour and minute are required and seconds and milliseconds optional, so "12:30" and
    // "12:30:15.250" both read.
    if (!readNumber(text, pos, p.hour) || pos >= text.size() || text[pos] != sep)
        return false;
    ++pos;
    if (!readNumber(text, pos, p.minute))
        return false;
    if (pos < text.size() && text[pos] == sep) {
        ++pos;
        if (!readNumber(text, pos, p.second))
            return false;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            if (!readNumber(text, pos, p.msec))
                return false;
        }
    }
    // Ranges are checked only after all fields are read, so "24:00" is rejected.
    return p.hour < 24 && p.minute < 60 && p.second < 60 && p.msec < 1000;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The order of day, month and year as the short date format gives it.
std::string dateOrder()
{
    std::string order;
    for (char c : formatSettings().shortDateFormat) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos)
            order += l;
    }
    // When the short date format lacks one of d, m or y, day-month-year is assumed.
    return order.size() == 3 ? order : "dmy";
}

bool readDate(const std::string& text, std::size_t& pos, DateTimeParts& p)
{
    int fields[3];
    std::size_t digits[3];
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            // Exactly three number fields are read, each joined to the last by the date separator.
            if (pos >= text.size() || text[pos] != formatSettings().dateSeparator)
                return false;
            ++pos;
        }
        const std::size_t start = pos;
        if (!readNumber(text, pos, fields[k]))
            return false;
        digits[k] = pos - start;
    }
    const std::string order = dateOrder();
    for (int k = 0; k < 3; ++k) {
        if (order[k] == 'd')
            p.day = fields[k];
        else if (order[k] == 'm')
            p.month = fields[k];
        else {
            p.year = fields[k];
            // One- or two-digit years pivot at 50: "49" becomes 2049 and "50" 1950, while "0049"
            // stays year 49 because four digits were typed.
            if (digits[k] <= 2)
                p.year += p.year < 50 ? 2000 : 1900;
        }
    }
    // The day is checked against the month's length, so 29/02/2023 is rejected but 29/02/2024
    // passes.
    return p.month >= 1 && p.month <= 12 && p.day >= 1 && p.year >= 1
           && p.year <= 9999 && p.day <= daysInMonth(p.year, p.month);
}

} // namespace

std::string trim(const std::string& text)
{
    // Every byte up to the space character, control characters included, counts as space.
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t first = 0, last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

FormatSettings& formatSettings()
{
    // One shared, mutable instance: a change affects every later formatting and parsing call.
    static FormatSettings settings;
    return settings;
}

double encodeDateTime(const DateTimeParts& p)
{
    const double days = static_cast<double>(daysFromCivil(p.year, static_cast<unsigned>(p.month),
                                                          static_cast<unsigned>(p.day))
                                            - epochOffset);
    // The time of day in milliseconds: 06:00 gives 21600000, a quarter day, so 1899-12-31 06:00
    // encodes as 1.25 and 1899-12-29 06:00 as -1.25.
    const double time = ((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.msec;
    // Before 1899-12-30 the fraction still counts forward from midnight.
    return days >= 0 ? days + time / msPerDay : days - time / msPerDay;
}

DateTimeParts decodeDateTime(double dateTime)
{
    // Years 1 to 9999, the ones a date text reads as: past them, or for no number at all, the
    // day count would not fit the parts.
    if (!(dateTime > FirstDay - 1 && dateTime < LastDay + 1))
        throw invalid(floatToStr(dateTime), "date and time");
    DateTimeParts p;
    // trunc rounds toward zero, so for a negative value the fraction's magnitude is still the time
    // of day.
    double whole = std::trunc(dateTime);
    std::int64_t ms = std::llround(std::fabs(dateTime - whole) * msPerDay);
    // Rounding to milliseconds can reach a full day, as 0.9999999999 does; that day is carried
    // away from zero.
    if (ms >= static_cast<std::int64_t>(msPerDay)) {
        ms -= static_cast<std::int64_t>(msPerDay);
        whole += dateTime < 0 ? -1 : 1;
    }
    // Back from 1899-based days to 1970-based ones for civilFromDays.
    civilFromDays(static_cast<std::int64_t>(whole) + epochOffset, p.year, p.month, p.day);
    p.msec = static_cast<int>(ms % 1000);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.hour = static_cast<int>(ms / 3600000);
    return p;
}

double now()
{
    using namespace std::chrono;
    const auto utcMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the local offset east of UTC in seconds, added so the result is local wall
    // time.
    const double ms = static_cast<double>(utcMs) + static_cast<double>(local.tm_gmtoff) * 1000.0;
    // epochOffset is negative, so subtracting it turns days since 1970 into days since 1899-12-30.
    return ms / msPerDay - static_cast<double>(epochOffset);
}

std::string formatDateTime(const std::string& format, double dateTime)
{
    const DateTimeParts p = decodeDateTime(dateTime);
    std::string out;
    bool lastWasHour = false;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
        // format, and the loop then ends.
        if (c == '"' || c == '\'') {
            const std::size_t end = format.find(c, i + 1);
            const std::size_t stop = end == std::string::npos ? format.size() : end;
            out.append(format, i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        i += formatToken(format, i, p, lastWasHour, out);
    }
    return out;
}

std::string dateTimeToStr(double dateTime)
{
    // "c" gives the short date, plus the long time when the value is not midnight.
    return formatDateTime("c", dateTime);
}

double strToDateTime(const std::string& text)
{
    const std::string t = trim(text);
    DateTimeParts p;
    std::size_t pos = 0;
    bool ok;
    // A date separator in the text means a date comes first, optionally followed by a time.
    if (t.find(formatSettings().dateSeparator) != std::string::npos) {
        ok = readDate(t, pos, p);
        if (ok && pos < t.size()) {
            while (pos < t.size() && isBlank(t[pos]))
                ++pos;
            // At least one blank must separate date and time, so "1/2/2024x" fails: with no blank
            // skipped, t[pos - 1] is the last digit.
            ok = pos > 0 && isBlank(t[pos - 1]) && readTime(t, pos, p);
        }
    } else {
        ok = readTime(t, pos, p);
    }
    // Any character left over makes the whole text invalid.
    if (!ok || pos != t.size())
        throw invalid(text, "date and time");
    return encodeDateTime(p);
}

std::string floatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // %.15G gives at most 15 significant digits, drops trailing zeros and writes an uppercase
    // exponent.
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text = buffer;
    const std::size_t e = text.find('E');
    if (e != std::string::npos) {
        // "1.5E+20" -> "1.5E20", "1E-05" -> "1E-5"
        std::string exponent = text.substr(e + 1);
        const bool negative = exponent[0] == '-';
        // The exponent loses its sign and leading zeros; the minus is put back above.
        exponent.erase(0, exponent.find_first_not_of("+-0"));
        text = text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos)
        text[dot] = formatSettings().decimalSeparator;
    return text;
}

std::string currToStr(std::int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // Negating in unsigned arithmetic lets the magnitude of the most negative value fit.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
    std::string fraction = std::to_string(magnitude % 10000);
    // The fraction is padded to four digits, then trailing zeros are dropped: 10500 gives "1" and
    // "0500", which becomes "05", so "1.05".
    fraction.insert(0, 4 - fraction.size(), '0');
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty())
        text += formatSettings().decimalSeparator + fraction;
    return text;
}

std::int64_t strToInt64(const std::string& text)
{
    std::string t = trim(text);
    bool negative = false;
    // One sign is taken, then an optional "$" for hexadecimal, so "-$FF" reads as -255.
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.erase(0, 1);
    }
    int base = 10;
    if (!t.empty() && t[0] == '$') {
        base = 16;
        t.erase(0, 1);
    }
    std::uint64_t magnitude = 0;
    // from_chars with an unsigned target takes no sign, so a second sign as in "--5" fails.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
    // The limit is one higher for negatives, so the most negative int64 reads but its positive
    // counterpart does not.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                + (negative ? 1 : 0);
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || magnitude > limit)
        throw invalid(text, "integer value");
    // The unsigned negation wraps to the two's-complement value, which the cast keeps.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::int32_t strToInt(const std::string& text)
{
    const std::int64_t value = strToInt64(text);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw invalid(text, "integer value");
    return static_cast<std::int32_t>(value);
}

bool tryStrToFloat(const std::string& text, double& value)
{
    std::string t = trim(text);
    const char sep = formatSettings().decimalSeparator;
    bool digits = false;
    for (char& c : t) {
        // Only the configured decimal separator is allowed: with ',' set, "1,5" reads as 1.5 and
        // "1.5" fails.
        if (c == sep)
            c = '.';
        else if (c == '.' || c == ',')
            return false;
        // At least one digit is required, so "inf" or "nan", which from_chars would take, are
        // rejected.
        digits = digits || std::isdigit(static_cast<unsigned char>(c));
    }
    // from_chars does not accept a leading '+', so it is removed here.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    double parsed = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), parsed,
                                              std::chars_format::general);
    if (!digits || error != std::errc() || end != t.data() + t.size())
        return false;
    value = parsed;
    return true;
}

double strToFloat(const std::string& text)
{
    double value = 0;
    if (!tryStrToFloat(text, value))
        throw invalid(text, "floating point value");
    return value;
}

} // namespace platform
