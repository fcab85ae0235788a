// The submission receipt laid out from the protocol data, the institution and the footer lines.
#include "client/receipt/ReceiptLayout.h"

#include "client/errors/TextRoutines.h"
#include "client/library/MirrantClientState.h"
#include "client/receipt/ReceiptLogo.h"
#include "platform/Formatting.h"
#include "platform/ModulePath.h"
#include "platform/PictureFormats.h"
#include "report/engine/MemoBuf.h"
#include "report/device/PrinterBackend.h"

#include <QString>
#include <algorithm>

namespace client {

namespace {

using report::TBaseReport;
using report::TReportComponent;

constexpr const char* Title = "RECIBO DE ENVIO DE FORMULÁRIOS";
constexpr const char* Paragraph =
    "           O sistema de recepção de formulários eletrônicos d%cteNomeInstituicao% registra que, em "
    "%cteDataTransmissao% às %cteHoraTransmissao%, o formulário identificado acima foi recebido e reconhecido "
    "n%cteNomeInstituicao% por meio do número de protocolo %cteNumeroProtocolo%.";

// The receipt's own measures, in centimetres.
constexpr double LogoWidth = 5.9;
constexpr double LogoHeight = 2.3;
constexpr double BodyBelowStretchedLogo = 5.5;
constexpr double BodyBelowLogo = 2.2;
constexpr double CentimetresPerInch = 2.54;
// A logo at its own size is laid out at the screen's resolution, for its size and the body below it
// alike, never at the printer's: the same logo must not shrink on a finer printer.
constexpr double LogoPixelsPerInch = 96;
constexpr int TabMargin = 5; // hundredths of an inch
constexpr int RowShade = 10;
constexpr int FooterLines = 7;

TBaseReport& engineOf(TReportComponent& sender)
{
    return static_cast<TBaseReport&>(sender);
}

// The text of any element; nothing for an element that holds no text (unassigned, null, an array).
std::string textOf(const platform::Variant& value)
{
    if (value.isEmpty() || value.isNull() || value.isArray())
        return {};
    try {
        return value.toText();
    } catch (const std::exception&) {
        return {};
    }
}

// The word that names the institution: the name after its first blank, or all of it.
std::string institutionWord(const std::string& name)
{
    const std::size_t blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(blank + 1);
}

struct DateAndTime {
    std::string date;
    std::string time;
};

// A date value always gives its date and its time, also at midnight, where its plain text would
// leave the time out. A text is split at its first blank, or is a whole date when it has none.
DateAndTime transmissionMoment(const platform::Variant& value)
{
    const auto whole = [](double moment) {
        return DateAndTime{platform::formatDateTime("dd/mm/yyyy", moment), platform::formatDateTime("hh:nn:ss", moment)};
    };
    if (value.type() == platform::varDate)
        return whole(value.toDouble());
    const std::string text = textOf(value);
    if (!text.empty() && text.find(' ') == std::string::npos) {
        try {
            return whole(platform::strToDateTime(text));
        } catch (const platform::ConvertError&) {
        }
    }
    return {FirstWord(text), AfterFirstBlank(text)};
}

// A picture file, or nothing when it is missing or cannot be read: the receipt goes out without it.
QImage loadLogoFile(const std::string& file)
{
    if (!fileExists(file))
        return {};
    try {
        return platform::LoadPicture(file);
    } catch (const std::exception&) {
        return {};
    }
}

// The folder of the library that holds this code: the institution's logo files lie beside it.
std::string libraryFolder()
{
    return platform::moduleFolder(reinterpret_cast<const void*>(&institutionWord));
}

} // namespace

ReceiptLayout::ReceiptLayout(const LibraryState& state) : state_(state)
{
    using namespace report;
    rptRecibo.TitleSetup = "Configuração do Recibo";
    rptRecibo.TitleStatus = "Impressão do Recibo";
    rptRecibo.TitlePreview = "Visualização do Recibo";
    rptRecibo.SystemSetups = {ssAllowCopies, ssAllowDestPrinter, ssAllowPrinterSetup, ssAllowPreviewSetup};
    rptRecibo.SystemOptions = {soUseFiler, soAllowPrintFromPreview, soPreviewModal};
    rptRecibo.SystemFiler.AccuracyMethod = amAppearance;
    rptRecibo.SystemFiler.FileName = "relatorio.rel";
    rptRecibo.SystemFiler.StreamMode = smTempFile;
    rptRecibo.SystemFiler.StatusFormat = "Gerando a página %p do relatório";
    rptRecibo.SystemPreview.FormWidth = 688;
    rptRecibo.SystemPreview.FormHeight = 512;
    rptRecibo.SystemPreview.SetZoomFactor(100);
    TSystemPrinter& printer = rptRecibo.SystemPrinter;
    printer.SetUnits(unCM);
    printer.MarginLeft = 1.0;
    printer.MarginRight = 1.0;
    printer.MarginTop = 1.0;
    printer.MarginBottom = 2.0;
    printer.ScaleX = printer.ScaleY = 100;
    printer.StatusFormat = "Imprimindo página %p";
    printer.SetTitle("Recibo");
    rptRecibo.OnBeforePrint = [this](TReportComponent& sender) { rptReciboBeforePrint(sender); };
    rptRecibo.OnPrintHeader = [this](TReportComponent& sender) { rptReciboPrintHeader(sender); };
    rptRecibo.OnPrint = [this](TReportComponent& sender) { rptReciboPrint(sender); };
    rptRecibo.OnPrintFooter = [this](TReportComponent& sender) { rptReciboPrintFooter(sender); };
    rptRecibo.OnAfterPrint = [this](TReportComponent& sender) { rptReciboAfterPrint(sender); };
}

platform::Variant ReceiptLayout::ProtocolElement(int element) const
{
    const platform::Variant& data = state_.protocolData;
    if (!data.isArray() || element < data.lowBound() || element > data.highBound())
        return {};
    return data.get(element);
}

std::string ReceiptLayout::ProtocolText(int element) const
{
    return textOf(ProtocolElement(element));
}

// ---- before the page: paper, orientation, margins ----

void ReceiptLayout::rptReciboBeforePrint(TReportComponent& sender)
{
    TBaseReport& engine = engineOf(sender);
    engine.SetOrientation(report::poPortrait);
    // The paper is asked for by its code: A4's size would be taken as a custom paper, which
    // printers refuse. A printer without settings has no paper of its own to keep.
    const report::TDevMode* settings = PaperChosen ? engine.GetDevMode() : nullptr;
    if (!settings || !engine.SupportsPaperSize(settings->dmPaperSize))
        engine.SetPaperSize(report::DMPAPER_A4, 0, 0);
    PaperChosen = true;
    engine.ResetPrinterMetrics();
    SetReceiptMargins(engine, 2.5, 1.5, 1.2, 1.0);
    const report::TSystemPrinter& printer = rptRecibo.SystemPrinter;
    engine.SetMarginLeft(printer.MarginLeft);
    engine.SetMarginTop(printer.MarginTop);
    engine.SetMarginBottom(printer.MarginBottom);
    engine.SetMarginRight(printer.MarginRight);
}

void ReceiptLayout::SetReceiptMargins(TBaseReport& engine, double left, double right, double top, double bottom)
{
    report::TSystemPrinter& printer = rptRecibo.SystemPrinter;
    printer.MarginLeft = std::max(left, engine.GetUnprintableLeft());
    printer.MarginRight = std::max(right, engine.GetUnprintableRight());
    printer.MarginTop = std::max(top, engine.GetUnprintableTop());
    printer.MarginBottom = std::max(bottom, engine.GetUnprintableBottom());
    ReceiptTextWidth = engine.GetPageWidth() - (printer.MarginLeft + printer.MarginRight);
    engine.ResetSection();
}

// ---- page header: logo and title ----

// The bitmap follows the word after the first blank, whatever its case; the drawing follows the
// whole name, case and all: a name holding "Tirn" fills the agency's box, any other its own size.
ReceiptLayout::Logo ReceiptLayout::ChooseLogo() const
{
    const bool stretched = state_.institutionName.find("Tirn") != std::string::npos;
    const std::string word = institutionWord(state_.institutionName);
    if (QString::fromStdString(word).toUpper() == QStringLiteral("TIRN"))
        return {ReceiptLogoBitmap(), stretched};
    const std::string file =
        state_.institutionLogo.empty() ? libraryFolder() + "logoRecibo" + word + ".bmp" : state_.institutionLogo;
    return {loadLogoFile(file), stretched};
}

void ReceiptLayout::rptReciboPrintHeader(TReportComponent& sender)
{
    TBaseReport& engine = engineOf(sender);
    bodyOnPage_ = false;
    const double left = engine.GetMarginLeft();
    const double top = engine.GetMarginTop();
    const Logo logo = ChooseLogo();
    if (!logo.bitmap.isNull() && logo.stretched) {
        engine.PrintBitmapRect(left, top, left + LogoWidth, top + LogoHeight, logo.bitmap);
        engine.SetYPos(top + BodyBelowStretchedLogo);
    } else if (!logo.bitmap.isNull()) {
        const double width = logo.bitmap.width() / LogoPixelsPerInch * CentimetresPerInch;
        const double height = logo.bitmap.height() / LogoPixelsPerInch * CentimetresPerInch;
        engine.PrintBitmapRect(left, top, left + width, top + height, logo.bitmap);
        engine.SetYPos(top + height + BodyBelowLogo);
    }
    engine.ClearTabs();
    engine.SetTab(left, report::pjLeft, ReceiptTextWidth, TabMargin, 0, 0);
    engine.SetFont("Arial", 11);
    engine.TabJustify = report::pjCenter;
    engine.SetBold(true);
    engine.PrintLn(std::string("\t") + Title);
    engine.SetBold(false);
    engine.TabJustify = report::pjLeft;
    engine.NewLine();
    engine.SetFont("Arial", 9);
}

// ---- body: the four rows, the paragraph and the form message ----

double ReceiptLayout::BodyBottom(TBaseReport& engine) const
{
    return engine.GetSectionBottom() - (FooterLines + 1) * engine.GetLineHeight();
}

bool ReceiptLayout::KeepAboveFooter(TBaseReport& engine)
{
    engine.UpdateLineHeight();
    if (!bodyOnPage_ || engine.GetLineBottom() <= BodyBottom(engine) + 1e-9)
        return false;
    engine.NewPage();
    return true;
}

void ReceiptLayout::SetRowTabs(TBaseReport& engine) const
{
    engine.ClearTabs();
    engine.SetTab(engine.GetMarginLeft(), report::pjLeft, 0.25 * ReceiptTextWidth, TabMargin, report::blAll, RowShade);
    engine.SetTab(report::TabDefault, report::pjRight, 0.75 * ReceiptTextWidth, TabMargin, report::blAll, 0);
}

void ReceiptLayout::PrintRow(TBaseReport& engine, const char* label, const std::string& value, bool boldValue)
{
    if (KeepAboveFooter(engine))
        SetRowTabs(engine);
    engine.SetBold(true);
    engine.PrintTab(label);
    engine.SetBold(boldValue);
    engine.PrintTab(value);
    engine.SetBold(false);
    engine.NewLine();
    bodyOnPage_ = true;
}

// Line by line, so that a text too long for the page goes on on the next one, above the footer.
void ReceiptLayout::PrintParagraph(TBaseReport& engine, report::TMemoBuf& memo)
{
    while (memo.GetPos() < memo.GetSize()) {
        KeepAboveFooter(engine);
        engine.PrintMemo(memo, 1, false);
        bodyOnPage_ = true;
    }
    engine.NewLine();
}

void ReceiptLayout::rptReciboPrint(TReportComponent& sender)
{
    TBaseReport& engine = engineOf(sender);
    SetRowTabs(engine);
    engine.NewLine();
    PrintRow(engine, "Número do protocolo", ProtocolText(pdProtocolNumber), true);
    PrintRow(engine, "Solicitante", ProtocolText(pdApplicantName), false);
    PrintRow(engine, "CPF/CGC", ProtocolText(pdApplicantId), false);
    PrintRow(engine, "Formulário", ProtocolText(pdFormName) + " (" + ProtocolText(pdFormVersion) + ")", false);
    for (int i = 0; i < 3; ++i)
        engine.NewLine();

    report::TMemoBuf memo;
    memo.PrintStart = engine.GetMarginLeft();
    memo.PrintEnd = memo.PrintStart + ReceiptTextWidth;
    memo.SetText(Paragraph);
    const DateAndTime moment = transmissionMoment(ProtocolElement(pdTransmissionEnd));
    memo.ReplaceAll("%cteDataTransmissao%", moment.date, false);
    memo.ReplaceAll("%cteHoraTransmissao%", moment.time, false);
    memo.ReplaceAll("%cteNomeInstituicao%", state_.institutionName, false);
    memo.ReplaceAll("%cteNumeroProtocolo%", ProtocolText(pdProtocolNumber), false);
    PrintParagraph(engine, memo);

    const bool hasMessage = state_.protocolData.isArray() && state_.protocolData.highBound() == pdFormMessage;
    const std::string message = hasMessage ? ProtocolText(pdFormMessage) : std::string();
    if (!message.empty()) {
        memo.SetText(message);
        PrintParagraph(engine, memo);
    }
}

// ---- page footer: reception notice and footer lines ----

void ReceiptLayout::rptReciboPrintFooter(TReportComponent& sender)
{
    TBaseReport& engine = engineOf(sender);
    const double left = engine.GetMarginLeft();
    const double width = ReceiptTextWidth;
    engine.SetYPos(engine.GetSectionBottom() - FooterLines * engine.GetLineHeight());
    engine.ClearTabs();
    engine.SetTab(left, report::pjLeft, width, TabMargin, 0, 0);
    engine.TabJustify = report::pjRight;
    engine.SetFont("Arial", 7);
    engine.SetItalic(true);
    engine.PrintTab("O arquivo " + ProtocolText(pdFileName) + " foi recebido pelo guiche '"
                    + ProtocolText(pdServerAddress) + "'.");
    for (int i = 0; i < 3; ++i)
        engine.NewLine();

    engine.SetFont("Arial", 9);
    engine.ClearTabs();
    engine.SetTab(left, report::pjLeft, 0.33 * width, TabMargin, 0, 0);
    engine.SetTab(report::TabDefault, report::pjRight, 0.37 * width, TabMargin, 0, 0);
    engine.SetTab(report::TabDefault, report::pjRight, 0.30 * width, TabMargin, 0, 0);
    engine.TabJustify = report::pjLeft;
    const platform::Variant& footer = state_.receiptFooter;
    for (int row = 0; row < 4; ++row) {
        if (row > 0)
            engine.NewLine();
        for (int column = 1; column <= 3; ++column) {
            const int line = row * 3 + column;
            const bool present = footer.isArray() && line >= footer.lowBound() && line <= footer.highBound();
            engine.PrintTab(present ? textOf(footer.get(line)) : std::string());
        }
    }
}

void ReceiptLayout::rptReciboAfterPrint(TReportComponent&)
{
    if (OnReceiptPrinted)
        OnReceiptPrinted();
}

} // namespace client
