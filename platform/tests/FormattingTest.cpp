// Date, time and number texts against hand-computed values.
#include "platform/Formatting.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

using namespace platform;

namespace {

// 1999-03-05 14:07:31, days since 1899-12-30 computed independently.
constexpr double sampleDate = 36224.58855324074;

TEST(Formatting, EncodesAndDecodesDaysSince1899)
{
    // Trace: 1999-03-05 is day 36224, and 14:07:31 is 50400 + 420 + 31 = 50851 seconds. 50851 /
    // 86400 is 0.58855324074.
    EXPECT_NEAR(encodeDateTime({1999, 3, 5, 14, 7, 31, 0}), sampleDate, 1e-9);
    EXPECT_DOUBLE_EQ(encodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_DOUBLE_EQ(encodeDateTime({1899, 12, 29, 6, 0, 0, 0}), -1.25);
    // 36585 is 29/02/2000, a leap day. The fraction is one millisecond short of a whole day, 1 -
    // 1/86400000, so decoding must give 23:59:59.999 and not round into the next day.
    const DateTimeParts p = decodeDateTime(36585.999999988424);
    EXPECT_EQ(p.year, 2000);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 59);
    EXPECT_EQ(p.msec, 999);
}

TEST(Formatting, NowIsLocalTime)
{
    const QDateTime local = QDateTime::currentDateTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const double expected = encodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
    // 5.0 / 86400 is five seconds expressed in days, the slack between the two clock readings.
    EXPECT_NEAR(now(), expected, 5.0 / 86400);
}

TEST(Formatting, DateFormats)
{
    struct Row {
        const char* format;
        double value;
        const char* text;
    } rows[] = {
        // Month 3 and minute 7 differ, so minutes written through "mm" would show.
        {"dd/mm/yyyy hh:nn:ss", sampleDate, "05/03/1999 14:07:31"},
        {"d/m/yy h:n:s", sampleDate, "5/3/99 14:7:31"},
        {"hh:nn", sampleDate, "14:07"},
        {"hh:mm", sampleDate, "14:07"},          // "mm" after an hour means minutes
        {"mm/yyyy", sampleDate, "03/1999"},
        {"yyy y", sampleDate, "1999 99"},
        {"hh yy mm", sampleDate, "14 99 03"},    // only an hour right before makes "mm" minutes
        {"yyyymmdd'T'hhnnss", sampleDate, "19990305T140731"},
        {"\"dia\" d", sampleDate, "dia 5"},
        {"c", sampleDate, "05/03/1999 14:07:31"},
        {"c", 36224.0, "05/03/1999"},
        {"t", sampleDate, "14:07"},
        {"tt", sampleDate, "14:07:31"},
        {"hh:nn:ss.zzz", encodeDateTime({2000, 1, 1, 0, 0, 1, 42}), "00:00:01.042"},
        // 1999-03-05 was a Friday, 2000-01-02 a Sunday and 1899-12-30 a Saturday.
        {"ddd dddd", sampleDate, "sex sexta-feira"},
        {"dddd", encodeDateTime({2000, 1, 2}), "domingo"},
        {"ddd", 0.0, "s\u00e1b"},
        {"mmm/mmmm", sampleDate, "mar/mar\u00e7o"},
        {"ddddd", sampleDate, "05/03/1999"},
        {"dddddd", sampleDate, "sexta-feira, 5 de mar\u00e7o de 1999"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(formatDateTime(row.format, row.value), row.text) << row.format;
}

TEST(Formatting, OnlyTheYearsOneTo9999Decode)
{
    // Noon of 01/01/0001 and of 31/12/9999, 693593 days before and 2958465 days after 30/12/1899.
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", -693593.5), "01/01/0001 12:00");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", 2958465.5), "31/12/9999 12:00");
    const double outside[] = {-693594.0, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (const double value : outside)
        EXPECT_THROW(formatDateTime("c", value), ConvertError) << value;
}

TEST(Formatting, ParsesDateAndTime)
{
    // Spaces around the text are ignored, as are one-digit days and months and a two-digit year.
    // "49" becomes 2049, and an impossible day or month, trailing text, hour 25, '-' separators or
    // letters all throw.
    EXPECT_NEAR(strToDateTime("05/03/1999 14:07:31"), sampleDate, 1e-9);
    EXPECT_NEAR(strToDateTime(" 5/3/99 14:07:31 "), sampleDate, 1e-9);
    EXPECT_DOUBLE_EQ(strToDateTime("05/03/1999"), 36224.0);
    EXPECT_DOUBLE_EQ(strToDateTime("12:00"), 0.5);
    EXPECT_DOUBLE_EQ(strToDateTime("01/01/49"), encodeDateTime({2049, 1, 1}));
    for (const char* bad : {"", "31/02/1999", "05/13/1999", "05/03/1999x", "25:00", "05-03-1999", "abc"})
        EXPECT_THROW(strToDateTime(bad), ConvertError) << bad;
}

TEST(Formatting, FloatToStrLikeDelphi)
{
    struct Row {
        double value;
        const char* text;
    } rows[] = {
        {0, "0"}, {1.5, "1.5"}, {-2.25, "-2.25"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1.5e20, "1.5E20"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {2.0 / 3, "0.666666666666667"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(floatToStr(row.value), row.text);
    // formatSettings() is shared by later tests and is set back to '.' at the end. The checks in
    // between are non-fatal, so that line is always reached.
    formatSettings().decimalSeparator = ',';
    EXPECT_EQ(floatToStr(1.5), "1,5");
    EXPECT_DOUBLE_EQ(strToFloat("2,5"), 2.5);
    // With ',' as separator a '.' is no longer accepted.
    EXPECT_THROW(strToFloat("2.5"), ConvertError);
    formatSettings().decimalSeparator = '.';
}

TEST(Formatting, CurrencyText)
{
    // The integer counts ten-thousandths, and trailing zeros are dropped. 125000 gives 12.5, -1
    // gives -0.0001 and 30000 gives 3.
    EXPECT_EQ(currToStr(0), "0");
    EXPECT_EQ(currToStr(125000), "12.5");
    EXPECT_EQ(currToStr(-1), "-0.0001");
    EXPECT_EQ(currToStr(30000), "3");
}

TEST(Formatting, ParsesNumbers)
{
    // A leading '$' reads hexadecimal, so "$FF" is 255. INT32_MIN still fits, but 2147483648
    // overflows and throws, while strToInt64 takes values beyond 32 bits.
    EXPECT_EQ(strToInt(" 42"), 42);
    EXPECT_EQ(strToInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(strToInt("$FF"), 255);
    EXPECT_EQ(strToInt64("9000000000"), 9000000000LL);
    for (const char* bad : {"", "2147483648", "12a", "1.0", "-", "$"})
        EXPECT_THROW(strToInt(bad), ConvertError) << bad;
    EXPECT_DOUBLE_EQ(strToFloat(" 1.5e3 "), 1500.0);
    EXPECT_DOUBLE_EQ(strToFloat("+.5"), 0.5);
    // "1,5" fails because the separator is '.', and "nan" is not accepted as a number.
    for (const char* bad : {"", "abc", "1.2.3", "1,5", "e5", "nan"})
        EXPECT_THROW(strToFloat(bad), ConvertError) << bad;
}

} // namespace
