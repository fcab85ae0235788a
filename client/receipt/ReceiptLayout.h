// The submission receipt: the report system rptRecibo and the handlers that lay the receipt out.
#pragma once

#include "platform/Variant.h"
#include "report/engine/ReportSystem.h"

#include <QImage>
#include <functional>
#include <string>

namespace report {
class TMemoBuf;
}

namespace client {

struct LibraryState;

// One A4 portrait page (a second one only when the paragraph or the form message is too long):
// the agency's logo, the title, four boxed rows of the protocol data, the paragraph that states
// the reception, the form message, the reception notice and the footer lines, laid out from the
// library's state when the report runs. Lengths in centimetres, the report's units.
class ReceiptLayout {
public:
    explicit ReceiptLayout(const LibraryState& state);
    ReceiptLayout(const ReceiptLayout&) = delete;
    ReceiptLayout& operator=(const ReceiptLayout&) = delete;

    // Set up as the transfer window's description stores it; the window adds its preview hook.
    report::TReportSystem rptRecibo;
    // The first receipt of a window forces A4; later ones keep a supported paper the user chose.
    bool PaperChosen = false;
    // The width between the receipt's margins, from the last rptReciboBeforePrint.
    double ReceiptTextWidth = 0;
    // Called when a receipt has been produced (the window enables its receipt button).
    std::function<void()> OnReceiptPrinted;

    // Stores the margins in the report system, each raised to the engine's unprintable strip on its
    // side, computes ReceiptTextWidth and resets the engine's section.
    void SetReceiptMargins(report::TBaseReport& engine, double left, double right, double top, double bottom);

    void rptReciboBeforePrint(report::TReportComponent& sender);
    void rptReciboPrintHeader(report::TReportComponent& sender);
    void rptReciboPrint(report::TReportComponent& sender);
    void rptReciboPrintFooter(report::TReportComponent& sender);
    void rptReciboAfterPrint(report::TReportComponent& sender);

private:
    struct Logo {
        QImage bitmap;
        // Drawn into the agency's fixed box instead of at its own size.
        bool stretched = false;
    };
    Logo ChooseLogo() const;
    platform::Variant ProtocolElement(int element) const;
    std::string ProtocolText(int element) const;
    // The lowest line of the body: the footer's place stays free below it.
    double BodyBottom(report::TBaseReport& engine) const;
    // Starts a new page when the next body line would reach the footer; true when it did.
    bool KeepAboveFooter(report::TBaseReport& engine);
    void SetRowTabs(report::TBaseReport& engine) const;
    void PrintRow(report::TBaseReport& engine, const char* label, const std::string& value, bool boldValue);
    void PrintParagraph(report::TBaseReport& engine, report::TMemoBuf& memo);

    const LibraryState& state_;
    // The body has printed a line on this page, so a new page can take what does not fit.
    bool bodyOnPage_ = false;
};

} // namespace client
