// An OLE-like variant: the typed value that crosses the wire, the exports and the archive routines.
#include "platform/Variant.h"

#include "platform/Formatting.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace platform {

namespace {

VariantError invalidConversion()
{
    return VariantError("Invalid variant type conversion");
}

VariantError overflow()
{
    return VariantError("Overflow while converting variant");
}

std::int64_t roundHalfEven(double value)
{
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded) || rounded < -9.2e18 || rounded > 9.2e18)
        throw overflow();
    return static_cast<std::int64_t>(rounded);
}

// Case-insensitive whole-text match: only the text is lowered, so the word must be given in
// lowercase, and a longer or shorter text fails.
bool sameLetters(const std::string& text, const char* word)
{
    std::size_t i = 0;
    for (; word[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return i == text.size();
}

} // namespace

// True is stored as -1, so it reads as -1 in numeric conversions.
Variant::Variant(bool value) : type_(varBoolean), integer_(value ? -1 : 0) {}
Variant::Variant(std::int32_t value) : type_(varInteger), integer_(value) {}
Variant::Variant(double value) : type_(varDouble), real_(value) {}
Variant::Variant(const char* text) : type_(varOleStr), text_(text) {}
Variant::Variant(std::string text) : type_(varOleStr), text_(std::move(text)) {}

Variant Variant::scalar(std::uint16_t type, std::int64_t integer, double real)
{
    Variant v;
    v.type_ = type;
    v.integer_ = integer;
    v.real_ = real;
    return v;
}

Variant Variant::null() { return scalar(varNull, 0, 0); }
Variant Variant::smallint(std::int16_t value) { return scalar(varSmallint, value, 0); }
Variant Variant::byte(std::uint8_t value) { return scalar(varByte, value, 0); }
Variant Variant::single(float value) { return scalar(varSingle, 0, value); }
Variant Variant::currency(std::int64_t tenThousandths) { return scalar(varCurrency, tenThousandths, 0); }
Variant Variant::date(double dateTime) { return scalar(varDate, 0, dateTime); }

Variant Variant::array(int low, int high, std::uint16_t elementType)
{
    const std::uint16_t element = elementType & varTypeMask;
    // high equal to low - 1 is allowed and makes an empty array; the element type is masked, so a
    // varArray flag in the argument is ignored.
    if (high < low - 1 || element == varEmpty || element == varNull)
        throw VariantError("Error creating variant array");
    Variant v;
    v.type_ = static_cast<std::uint16_t>(element | varArray);
    v.low_ = low;
    // The size is computed in 64 bits so high - low + 1 cannot overflow int.
    const std::size_t size = static_cast<std::size_t>(static_cast<std::int64_t>(high) - low + 1);
    if (element == varByte)
        v.bytes_.assign(size, 0);
    else
        v.items_.assign(size, element == varVariant ? Variant() : Variant().convertedTo(element));
    return v;
}

Variant Variant::byteArray(int low, const std::vector<std::uint8_t>& bytes)
{
    Variant v;
    v.type_ = varByte | varArray;
    v.low_ = low;
    v.bytes_ = bytes;
    return v;
}

void Variant::assignByteArray(int low, const std::uint8_t* data, std::size_t size)
{
    // When the data is this variant's own byte storage of the same size, the copy is skipped and
    // the bytes stay as they are.
    const bool ownBytes = type_ == (varByte | varArray) && data == bytes_.data() && size == bytes_.size();
    type_ = varByte | varArray;
    // Scalar fields and items are reset so the result compares equal to a byteArray built from the
    // same bytes.
    integer_ = 0;
    real_ = 0;
    text_.clear();
    low_ = low;
    items_.clear();
    if (!ownBytes)
        bytes_.assign(data, data + size);
}

void Variant::requireArray() const
{
    if (!isArray())
        throw VariantError("Variant is not an array");
}

int Variant::lowBound() const
{
    requireArray();
    return low_;
}

int Variant::highBound() const
{
    // For an empty array this is lowBound - 1.
    return lowBound() + count() - 1;
}

int Variant::count() const
{
    requireArray();
    return static_cast<int>(elementType() == varByte ? bytes_.size() : items_.size());
}

std::size_t Variant::offset(int index) const
{
    if (index < lowBound() || index > highBound())
        throw VariantError("Variant or safe array index out of bounds");
    // Subtracting in 64 bits keeps the offset right even with a negative low bound, e.g. index 0
    // in -5..5 gives offset 5.
    return static_cast<std::size_t>(static_cast<std::int64_t>(index) - low_);
}

Variant Variant::get(int index) const
{
    const std::size_t at = offset(index);
    return elementType() == varByte ? byte(bytes_[at]) : items_[at];
}

void Variant::put(int index, const Variant& value)
{
    const std::size_t at = offset(index);
    if (elementType() == varByte)
        bytes_[at] = value.toByte();
    else
        items_[at] = elementType() == varVariant ? value : value.convertedTo(elementType());
}

std::vector<std::uint8_t>& Variant::bytes()
{
    if (type_ != (varByte | varArray))
        throw VariantError("Variant is not a byte array");
    return bytes_;
}

const std::vector<std::uint8_t>& Variant::bytes() const
{
    // Delegates to the mutable overload, which only reads, so a non-byte-array throws the same
    // error.
    return const_cast<Variant*>(this)->bytes();
}

// Shared path for every integer target: the value is converted first and checked against the
// target's range last; null, arrays and unknown types reach the default case and throw.
std::int64_t Variant::toInteger(std::int64_t low, std::int64_t high) const
{
    std::int64_t value = 0;
    switch (type_) {
    case varEmpty:
        return 0;
    case varSmallint:
    case varInteger:
    case varByte:
    case varBoolean:
        value = integer_;
        break;
    case varCurrency: {
        // Integer division truncates toward zero, so rest carries the sign of the amount; 25000
        // (2.5) gives 2, 35000 gives 4, -25000 gives -2 and -35000 gives -4.
        const std::int64_t whole = integer_ / 10000, rest = integer_ % 10000;
        value = whole;
        if (rest > 5000 || (rest == 5000 && whole % 2 != 0))
            ++value;
        else if (rest < -5000 || (rest == -5000 && whole % 2 != 0))
            --value;
        break;
    }
    case varSingle:
    case varDouble:
    case varDate:
        value = roundHalfEven(real_);
        break;
    case varOleStr:
        try {
            // An integer parse is tried first; text such as "2.5" falls back to the float parse
            // and rounds to 2.
            value = strToInt64(text_);
        } catch (const ConvertError&) {
            double real = 0;
            if (!tryStrToFloat(text_, real))
                throw invalidConversion();
            value = roundHalfEven(real);
        }
        break;
    default:
        throw invalidConversion();
    }
    if (value < low || value > high)
        throw overflow();
    return value;
}

std::int16_t Variant::toSmallint() const
{
    return static_cast<std::int16_t>(toInteger(std::numeric_limits<std::int16_t>::min(),
                                               std::numeric_limits<std::int16_t>::max()));
}

std::int32_t Variant::toInt32() const
{
    return static_cast<std::int32_t>(toInteger(std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

std::uint8_t Variant::toByte() const
{
    return static_cast<std::uint8_t>(toInteger(0, 255));
}

double Variant::toDouble() const
{
    switch (type_) {
    case varEmpty:
        return 0;
    case varSmallint:
    case varInteger:
    case varByte:
    case varBoolean:
        return static_cast<double>(integer_);
    case varCurrency:
        return static_cast<double>(integer_) / 10000.0;
    case varSingle:
    case varDouble:
    case varDate:
        return real_;
    case varOleStr: {
        double value = 0;
        if (!tryStrToFloat(text_, value))
            throw invalidConversion();
        return value;
    }
    default:
        throw invalidConversion();
    }
}

std::int64_t Variant::toCurrency() const
{
    if (type_ == varCurrency)
        return integer_;
    const double value = toDouble() * 10000.0;
    // The negated comparison also rejects NaN; 1.23456 becomes 12345.6 and rounds to 12346.
    if (!(std::fabs(value) < 9.2e18))
        throw overflow();
    return roundHalfEven(value);
}

double Variant::toDate() const
{
    // Non-text values give their numeric value as the date, so true becomes -1.
    if (type_ != varOleStr)
        return toDouble();
    try {
        return strToDateTime(text_);
    } catch (const ConvertError&) {
        throw invalidConversion();
    }
}

bool Variant::toBool() const
{
    if (type_ != varOleStr)
        return toDouble() != 0;
    // The text is trimmed and matched case-insensitively, so " FALSE " is false; any other text
    // must parse as a number, "0" meaning false and "abc" throwing.
    const std::string word = trim(text_);
    if (sameLetters(word, "true"))
        return true;
    if (sameLetters(word, "false"))
        return false;
    return toDouble() != 0;
}

std::string Variant::toText() const
{
    switch (type_) {
    case varEmpty:
        return {};
    case varSmallint:
    case varInteger:
    case varByte:
        return std::to_string(integer_);
    case varBoolean:
        return integer_ ? "True" : "False";
    case varCurrency:
        return currToStr(integer_);
    case varSingle:
    case varDouble:
        return floatToStr(real_);
    case varDate:
        try {
            return dateTimeToStr(real_);
        } catch (const ConvertError&) {
            // A date that cannot be formatted is reported as overflow, not as an invalid
            // conversion.
            throw overflow();
        }
    case varOleStr:
        return text_;
    default:
        throw invalidConversion();
    }
}

Variant Variant::convertedTo(std::uint16_t scalarType) const
{
    switch (scalarType) {
    case varEmpty:
        return Variant();
    case varNull:
        return null();
    case varSmallint:
        return smallint(toSmallint());
    case varInteger:
        return Variant(toInt32());
    case varSingle:
        return single(static_cast<float>(toDouble()));
    case varDouble:
        return Variant(toDouble());
    case varCurrency:
        return currency(toCurrency());
    case varDate:
        return date(toDate());
    case varOleStr:
        return Variant(toText());
    case varBoolean:
        return Variant(toBool());
    case varByte:
        return byte(toByte());
    case varVariant:
        // A varVariant target returns an unchanged copy, arrays included; most other targets throw
        // on arrays, since the to functions reject them.
        return *this;
    default:
        throw invalidConversion();
    }
}

bool Variant::operator==(const Variant& other) const
{
    // Every field is compared, so a single and a double with the same value differ, and a NaN real
    // never compares equal.
    return type_ == other.type_ && integer_ == other.integer_ && real_ == other.real_
           && text_ == other.text_ && low_ == other.low_ && items_ == other.items_
           && bytes_ == other.bytes_;
}

} // namespace platform
