// Delphi-style date, time and number texts, written by hand so the locale never changes them.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// A text that does not hold the number or date asked for ("'x' is not a valid integer value").
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Trim: the text without blanks and control characters at either end.
std::string trim(const std::string& text);

// The process-wide format settings; the program sets them once at start.
struct FormatSettings {
    char decimalSeparator = '.';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    std::string longTimeFormat = "hh:nn:ss";
    std::string shortTimeFormat = "hh:nn";
    // After a time of the twelve-hour clock: before noon, and from noon on.
    std::string timeAMString = "AM";
    std::string timePMString = "PM";
    // Sunday first; January first.
    std::array<std::string, 7> shortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "s\u00e1b"};
    std::array<std::string, 7> longDayNames = {"domingo", "segunda-feira", "ter\u00e7a-feira", "quarta-feira",
                                               "quinta-feira", "sexta-feira", "s\u00e1bado"};
    std::array<std::string, 12> shortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                   "jul", "ago", "set", "out", "nov", "dez"};
    std::array<std::string, 12> longMonthNames = {"janeiro", "fevereiro", "mar\u00e7o", "abril", "maio", "junho",
                                                  "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
};
FormatSettings& formatSettings();

// A date and time is a count of days since 1899-12-30; the fraction is the time of day.
struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};
double encodeDateTime(const DateTimeParts& parts);
// ConvertError for a value outside the years 1 to 9999, or no number.
DateTimeParts decodeDateTime(double dateTime);
double now();

// FormatDateTime: d dd m mm yy yyyy h hh n nn s ss z zzz, ddd dddd (short and long day name),
// ddddd dddddd (short and long date), mmm mmmm (short and long month name), "c" (short date and long time,
// the time left out at midnight), "t"/"tt" (short/long time), "/" and ":" give the
// separators, '...' and "..." are literal. As in Delphi, "m"/"mm" right after an hour
// means minutes; "n"/"nn" always does. A date decodeDateTime refuses raises its ConvertError.
std::string formatDateTime(const std::string& format, double dateTime);
// DateTimeToStr: the "c" format.
std::string dateTimeToStr(double dateTime);

// StrToDateTime in the short date order with the current separators; an optional time
// h:n[:s[.z]] follows a blank, or stands alone. Two-digit years fall in 1950..2049.
double strToDateTime(const std::string& text);

// FloatToStr: the shortest of 15 significant digits, "E" notation outside 1E-5..1E15.
std::string floatToStr(double value);
// CurrToStr: a count of ten-thousandths as a plain decimal text without trailing zeros.
std::string currToStr(std::int64_t tenThousandths);

// StrToInt and StrToFloat: leading and trailing blanks allowed, "$" prefixes a hex integer.
std::int32_t strToInt(const std::string& text);
std::int64_t strToInt64(const std::string& text);
double strToFloat(const std::string& text);
bool tryStrToFloat(const std::string& text, double& value);

} // namespace platform
