// Export of a report system's report: the file types of each export selection and the run of an output over the report's events.
#include "ReportExport.h"

#include "ReportSystem.h"
#include "report/documents/HtmlFiler.h"
#include "report/documents/RtfFiler.h"
#include "report/stream/ReportFiler.h"

#include <memory>

namespace report {

namespace {

// Each kind has one row, and info() looks the row up.
struct KindInfo {
    TExportKind kind;
    const char* filter;
    const char* extension;
    const char* formatName;
};

const KindInfo Kinds[] = {
    {ekRTF, "Arquivo RTF (*.rtf)", ".rtf", "RTF"},
    {ekHTML, "Arquivo HTML (*.htm)", ".htm", "HTML"},
    {ekStream, "Arquivo Binário (*.rpt)", ".rpt", "binário"},
};

// Searches Kinds in order. A kind with no row, such as ekNone, raises EVeveviVevidev instead of
// returning a row, which the noreturn RaiseReportError allows.
const KindInfo& info(TExportKind kind)
{
    for (const KindInfo& k : Kinds)
        if (k.kind == kind)
            return k;
    RaiseReportError("Unknown export kind.");
}

// The page layout of the printer settings, as the recorded stream has it.
void assignLayout(const TSystemPrinter& printer, TBaseReport& engine)
{
    engine.LineHeightMethod = printer.LineHeightMethod;
    engine.SetMarginBottom(printer.MarginBottom);
    engine.SetMarginLeft(printer.MarginLeft);
    engine.SetMarginRight(printer.MarginRight);
    engine.SetMarginTop(printer.MarginTop);
    engine.SetOrientation(printer.Orientation);
    engine.SetUnits(printer.GetUnits());
    // The factor is copied only with unUser units; with any other units the output keeps its own
    // factor.
    if (printer.GetUnits() == unUser)
        engine.SetUnitsFactor(printer.GetUnitsFactor());
}

// Every output writes to the named file in smFile mode. RTF and the report stream take the full
// printer layout, while HTML takes only the units.
std::unique_ptr<TBaseReport> makeOutput(const TReportSystem& system, TExportKind kind, const std::string& fileName)
{
    switch (kind) {
    case ekRTF: {
        auto rtf = TBaseReport::Create<TRTFFiler>();
        rtf->FileName = fileName;
        rtf->StreamMode = smFile;
        assignLayout(system.SystemPrinter, *rtf);
        return rtf;
    }
    case ekHTML: {
        auto html = TBaseReport::Create<THTMLFiler>();
        html->FileName = fileName;
        html->StreamMode = smFile;
        html->SetUnits(system.SystemPrinter.GetUnits());
        if (system.SystemPrinter.GetUnits() == unUser)
            html->SetUnitsFactor(system.SystemPrinter.GetUnitsFactor());
        // HTML gets a fixed 96 instead of a value read from a device.
        html->ScreenDPI = 96;
        return html;
    }
    case ekStream: {
        auto filer = TBaseReport::Create<TReportFiler>();
        // Only the stream output takes the filer's accuracy method.
        filer->AccuracyMethod = system.SystemFiler.AccuracyMethod;
        filer->FileName = fileName;
        filer->StreamMode = smFile;
        assignLayout(system.SystemPrinter, *filer);
        return filer;
    }
    case ekNone: break;
    }
    RaiseReportError("Unknown export kind.");
}

} // namespace

// Selections 6, 10 and 12 are the sums of their kinds' codes, and the kinds are listed in
// ascending code order. Zero, 14 and any other value give an empty list.
std::vector<TExportKind> ExportKinds(int selection)
{
    switch (selection) {
    case 2: return {ekRTF};
    case 4: return {ekHTML};
    case 6: return {ekRTF, ekHTML};
    case 8: return {ekStream};
    case 10: return {ekRTF, ekStream};
    case 12: return {ekHTML, ekStream};
    case 16: return {ekRTF, ekHTML, ekStream};
    default: return {};
    }
}

std::string ExportFilter(TExportKind kind)
{
    return info(kind).filter;
}

std::string ExportExtension(TExportKind kind)
{
    return info(kind).extension;
}

std::string ExportFormatName(TExportKind kind)
{
    return info(kind).formatName;
}

std::string WithExportExtension(const std::string& fileName, TExportKind kind)
{
    const std::size_t nameStart = fileName.find_last_of('/') + 1; // 0 without a folder
    const std::size_t dot = fileName.find_last_of('.');
    // A dot counts only inside the last name part. "dir.v/recibo" has its dot before nameStart, so
    // it becomes "dir.v/recibo.rpt", while ".perfil" becomes ".rpt".
    const std::string base = dot != std::string::npos && dot >= nameStart ? fileName.substr(0, dot) : fileName;
    return base + ExportExtension(kind);
}

bool ExportReport(TReportSystem& system, TExportKind kind, const std::string& fileName)
{
    // makeOutput raises for ekNone, so the pointer is never null here. The output is destroyed
    // when the function returns or Execute throws.
    const std::unique_ptr<TBaseReport> output = makeOutput(system, kind, fileName);
    // Set before Execute so that the whole run uses the filer's setting.
    output->IgnoreFormatCodes = system.SystemFiler.IgnoreFormatCodes;
    // Every event the report uses: a report built on OnPrintPage or OnNewPage exports whole.
    system.CopyReportEvents(*output);
    // Execute replays the report through the copied events. A cancelled run leaves Aborted set,
    // and the function then returns false.
    output->Execute();
    return !output->Aborted;
}

} // namespace report
