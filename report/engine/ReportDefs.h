// What every part of the report engine shares: its exception, shading, the component base and its enumerations.
#pragma once

#include "foundation/ColorUtils.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace report {

using foundation::TColor;

// The engine's own failures: misuse and damaged streams, with English messages.
class EVeveviVevidev : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseReportError(const std::string& message);

// The silent abort: unwinds a cancelled run without any message.
class EReportAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Report aborted"; }
};

// Every rounding of the engine: to the nearest integer, halves to even.
long RoundHalfEven(double value);

// The colour mixed toward white: a shade of 100 (or more) keeps the colour, 0 gives white.
TColor ShadeToColor(TColor color, std::uint8_t shade);

// A short string of at most 31 characters.
using TTitleString = std::string;
constexpr std::size_t TitleStringLength = 31;
constexpr std::size_t VersionLength = 20;

enum TPrintUnits { unInch, unMM, unCM, unPoint, unUser };
enum TLineHeightMethod { lhmLinesPerInch, lhmFont, lhmUser };
enum TOrientation { poPortrait, poLandScape, poDefault };
enum TBKMode { bkTransparent, bkOpaque };
enum TAccuracyMethod { amPositioning, amAppearance };
enum TStreamMode { smMemory, smFile, smUser, smTempFile };
enum TMarginMethod { mmScaled, mmFixed };
enum TRulerType { rtNone, rtHorizCm, rtVertCm, rtBothCm, rtHorizIn, rtVertIn, rtBothIn };
enum TReportDest { rdPreview, rdPrinter, rdFile };
enum TSystemSetup {
    ssAllowSetup, ssAllowCopies, ssAllowCollate, ssAllowDuplex, ssAllowDestPreview,
    ssAllowDestPrinter, ssAllowDestFile, ssAllowPrinterSetup, ssAllowPreviewSetup
};
enum TSystemOption { soUseFiler, soWaitForOK, soShowStatus, soAllowPrintFromPreview, soPreviewModal, soNoGenerate };

// A set of enumeration values, one bit per ordinal, as the published sets are stored.
template <typename Enum>
class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<Enum> values)
    {
        for (Enum v : values)
            bits_ |= bit(v);
    }
    static constexpr EnumSet fromBits(std::uint32_t bits)
    {
        EnumSet s;
        s.bits_ = bits;
        return s;
    }
    constexpr bool contains(Enum v) const { return (bits_ & bit(v)) != 0; }
    constexpr void include(Enum v) { bits_ |= bit(v); }
    constexpr void exclude(Enum v) { bits_ &= ~bit(v); }
    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool operator==(const EnumSet&) const = default;

private:
    static constexpr std::uint32_t bit(Enum v) { return 1u << static_cast<unsigned>(v); }
    std::uint32_t bits_ = 0;
};

using TSystemSetups = EnumSet<TSystemSetup>;
using TSystemOptions = EnumSet<TSystemOption>;

// Justification codes; pjTabs in TabJustify means each tab stop's own.
enum TJustify : std::uint8_t { pjCenter = 0, pjLeft = 1, pjRight = 2, pjBlock = 3, pjTabs = 4 };

// Box lines of a tab stop.
enum TBoxLine : std::uint8_t { blLeft = 1, blRight = 2, blTop = 4, blBottom = 8, blAll = 15 };

// Where a report's output goes; the base of every output is told at construction.
enum TOutputKind : std::uint8_t { okPrinter = 0, okPreview = 1, okStream = 2, okDocument = 4 };

enum TFontPitch : std::uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };
enum TTextPlacement : std::uint8_t { tpBaseline = 0, tpTop = 1, tpBottom = 2 };

class TReportComponent;

// A report event; the sender is the running report.
using TNotifyEvent = std::function<void(TReportComponent& sender)>;

// Asked before each page; false skips the page, and the handler may change the page number.
using TPrintPageEvent = std::function<bool(TReportComponent& sender, std::int32_t& pageNum)>;

// The base of the engine's components; its version always reads the engine's own.
class TReportComponent {
public:
    static constexpr const char* EngineVersion = "4.00";

    virtual ~TReportComponent() = default;

    const std::string& Version() const { return version_; }
    // Form loading writes the stored text here; it never replaces the engine's version.
    void SetVersion(const std::string&) {}

private:
    std::string version_ = EngineVersion;
};

} // namespace report
