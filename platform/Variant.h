// An OLE-like variant: the typed value that crosses the wire, the exports and the archive routines.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Type codes as OLE numbers them; varArray is a flag on the element type.
enum VarType : std::uint16_t {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varBoolean = 11,
    varVariant = 12,
    varByte = 17,
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
};

// Misuse of a variant: an impossible conversion, an index outside the bounds, a scalar used
// as an array. Messages are the runtime library's English ones.
class VariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of one of the types above, or a one-dimensional array with low and high bounds.
// Conversions follow Delphi's variant rules: empty reads as 0, "" and false; null and arrays
// convert to nothing (VariantError); booleans are -1/0 as numbers and "True"/"False" as text;
// reals round half-to-even to integers; texts are parsed with the process format settings.
// Copies are deep, as assignment of a variant array is.
class Variant {
public:
    Variant() = default;                 // empty (unassigned)
    Variant(bool value);
    Variant(std::int32_t value);         // varInteger
    Variant(double value);
    Variant(const char* text);
    Variant(std::string text);

    static Variant null();
    static Variant smallint(std::int16_t value);
    static Variant byte(std::uint8_t value);
    static Variant single(float value);
    static Variant currency(std::int64_t tenThousandths);
    static Variant date(double dateTime);

    // An array low..high of the element type, each element zero, "" or (for varVariant) empty.
    static Variant array(int low, int high, std::uint16_t elementType);
    // A byte array low..low+size-1 holding a copy of the bytes.
    static Variant byteArray(int low, const std::vector<std::uint8_t>& bytes);
    // Makes this variant such a byte array, reusing the byte storage it already has (the bytes
    // may be its own).
    void assignByteArray(int low, const std::uint8_t* data, std::size_t size);

    std::uint16_t type() const { return type_; }
    std::uint16_t elementType() const { return type_ & varTypeMask; }
    bool isEmpty() const { return type_ == varEmpty; }
    bool isNull() const { return type_ == varNull; }
    bool isArray() const { return (type_ & varArray) != 0; }

    // Array access; VariantError on a scalar or an index outside low..high.
    int lowBound() const;
    int highBound() const;
    int count() const;
    Variant get(int index) const;
    // Stores the value converted to the element type (kept as it is for varVariant arrays).
    void put(int index, const Variant& value);
    // The storage of a byte array, low bound first (VarArrayLock).
    std::vector<std::uint8_t>& bytes();
    const std::vector<std::uint8_t>& bytes() const;

    std::int16_t toSmallint() const;
    std::int32_t toInt32() const;
    std::uint8_t toByte() const;
    double toDouble() const;
    std::int64_t toCurrency() const;     // ten-thousandths
    double toDate() const;
    bool toBool() const;
    std::string toText() const;
    // VarAsType to a scalar type.
    Variant convertedTo(std::uint16_t scalarType) const;

    bool operator==(const Variant& other) const;

private:
    static Variant scalar(std::uint16_t type, std::int64_t integer, double real);
    void requireArray() const;
    std::size_t offset(int index) const;
    std::int64_t toInteger(std::int64_t low, std::int64_t high) const;

    std::uint16_t type_ = varEmpty;
    std::int64_t integer_ = 0;           // smallint, integer, byte, boolean (-1/0), currency
    double real_ = 0;                    // single, double, date
    std::string text_;
    int low_ = 0;
    std::vector<Variant> items_;         // arrays other than byte arrays
    std::vector<std::uint8_t> bytes_;    // byte arrays
};

} // namespace platform
