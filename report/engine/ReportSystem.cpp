// The report system's run: setup, generation, printing with every copy or preview, and clean-up.
#include "ReportSystem.h"

#include "VeveviVevidev.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePreview.h"
#include "report/stream/ReportFiler.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <utility>

namespace report {

namespace {

TStockReportWindows& stockWindows()
{
    // One set of stock windows, made on first use and shared by every report system in the
    // program.
    static TStockReportWindows windows;
    return windows;
}

const TReportSystemEvent& installed(const TReportSystemEvent& handler)
{
    if (!handler)
        RaiseReportError("The stock report windows are not installed.");
    return handler;
}

} // namespace

void SetStockReportWindows(TStockReportWindows windows)
{
    stockWindows() = std::move(windows);
}

bool PlaysEachCopy(int copies)
{
    // A maximum below 1 counts as 1: with a maximum of 1, two copies play the report twice; with
    // 99, five copies are left to the printer.
    return copies > std::max(1, GetReportDevice().GetMaxCopies());
}

bool RunCopies(TBaseReport& engine, bool eachCopy)
{
    int count = 1;
    if (eachCopy) {
        // The engine is set to one copy and run count times; without eachCopy the printer makes
        // the copies and CopyCount stays 1.
        count = engine.GetCopies();
        engine.SetCopies(1);
    }
    engine.CopyCount = count;
    // Every copy for a printer that saves each job as a file goes into one job (one file, one
    // question where to save it); only a stream player can play them there.
    if (auto* player = dynamic_cast<TFilePrinter*>(&engine); player && eachCopy && GetReportDevice().SavesToFile()) {
        player->PrintCopies(count);
        return engine.Aborted;
    }
    for (int copy = 1; copy <= count; ++copy) {
        engine.CopyNumber = copy;
        engine.Execute();
        if (engine.Aborted)
            break;
    }
    return engine.Aborted;
}

TReportSystem::TReportSystem() = default;

TReportSystem::~TReportSystem() = default;

// ---- hooks ----

void TReportSystem::UseHook(TReportSystemEvent& hook, StockHandler stock, TOverrideMode mode, TOverrideForm& form)
{
    // The stock handler is called through a member pointer, so an override in a derived system is
    // the one that runs; the filled hook stays bound to this system.
    if (!hook)
        hook = [this, stock](TReportSystem&, TOverrideMode m, TOverrideForm& f) { (this->*stock)(m, f); };
    // Calling the copy keeps the running callable alive when the hook assigns to itself during the
    // call.
    const TReportSystemEvent call = hook; // the hook may replace itself
    call(*this, mode, form);
}

void TReportSystem::ShowAndFree(TReportSystemEvent& hook, StockHandler stock, TOverrideForm& form)
{
    try {
        UseHook(hook, stock, omShow, form);
        UseHook(hook, stock, omWait, form);
    } catch (...) {
        // Freeing still runs after a failed show or wait; its own failure is swallowed so the
        // first one propagates.
        try {
            FreeForm(hook, stock, form);
        } catch (...) {
            // The failure that brought us here is the one the caller sees.
        }
        throw;
    }
    FreeForm(hook, stock, form);
}

void TReportSystem::FreeForm(TReportSystemEvent& hook, StockHandler stock, TOverrideForm& form)
{
    // The form is reset even when the omFree call throws, so the window is freed either way.
    struct Reset {
        TOverrideForm& form;
        ~Reset() { form.reset(); }
    } reset{form};
    UseHook(hook, stock, omFree, form);
}

void TReportSystem::UseStatusHook(TOverrideMode mode)
{
    UseHook(OverrideStatus, &TReportSystem::StockStatusHandler, mode, statusForm_);
}

// The label belongs to the window, so nothing may print into it once the window is gone.
void TReportSystem::CloseStatus()
{
    // The window and the saved label are cleared even when the omFree hook throws.
    struct Reset {
        TReportSystem& system;
        ~Reset()
        {
            system.statusForm_.reset();
            system.SavedStatusLabel = nullptr;
        }
    } reset{*this};
    UseStatusHook(omFree);
}

void TReportSystem::CloseStatusQuietly()
{
    try {
        CloseStatus();
    } catch (...) {
        // The failure that brought us here is the one the caller sees.
    }
}

void TReportSystem::StockSetupHandler(TOverrideMode mode, TOverrideForm& form)
{
    installed(stockWindows().Setup)(*this, mode, form);
}

void TReportSystem::StockStatusHandler(TOverrideMode mode, TOverrideForm& form)
{
    // Without soShowStatus the status stages do nothing, so no stock window is needed for them.
    if (!SystemOptions.contains(soShowStatus))
        return;
    installed(stockWindows().Status)(*this, mode, form);
}

void TReportSystem::StockPreviewHandler(TOverrideMode mode, TOverrideForm& form)
{
    installed(stockWindows().Preview)(*this, mode, form);
}

// ---- the run ----

void TReportSystem::Execute()
{
    RunSetup();
    if (Aborted)
        return;
    // MultiCopy is decided before generation, since it decides whether a stream is made at all.
    MultiCopy = PlaysEachCopy(SystemPrinter.Copies);
    const bool usesStream = ReportDest == rdPreview || SystemOptions.contains(soUseFiler) || MultiCopy;
    // A run started from a window of another run (a setup change in a preview) keeps that run's
    // stream and temporary file intact.
    const std::string outerTempFile = std::exchange(createdTempFile_, {});
    QIODevice* const givenStream = SystemFiler.Stream;
    std::unique_ptr<QBuffer> memory;
    // Without generation the stream the caller handed over is the one to play.
    if (usesStream && SystemFiler.StreamMode == smMemory && !SystemOptions.contains(soNoGenerate)) {
        memory = std::make_unique<QBuffer>();
        memory->open(QIODevice::ReadWrite);
        SetFilerStream(memory.get());
    }
    // Runs on every way out of Execute, an abort return or an exception from any stage alike.
    struct CleanUp {
        TReportSystem& system;
        std::unique_ptr<QBuffer>& memory;
        QIODevice* givenStream;
        const std::string& outerTempFile;
        ~CleanUp()
        {
            // The caller's stream comes back only while the filer still points at this run's
            // buffer; a stream changed during the run is left as it is.
            if (memory && system.SystemFiler.Stream == memory.get())
                system.SystemFiler.Stream = givenStream;
            memory.reset();
            if (!system.createdTempFile_.empty())
                QFile::remove(QString::fromStdString(system.createdTempFile_));
            system.createdTempFile_ = outerTempFile;
        }
    } cleanUp{*this, memory, givenStream, outerTempFile};
    if (usesStream)
        GenerateReport();
    if (Aborted)
        return;
    if (ReportDest == rdPreview)
        PreviewReport();
    else
        PrintReport();
}

void TReportSystem::RunSetup()
{
    // Each run starts from DefaultDest and not aborted; without ssAllowSetup no setup window is
    // shown.
    ReportDest = DefaultDest;
    Aborted = false;
    if (!SystemSetups.contains(ssAllowSetup))
        return;
    TOverrideForm form;
    UseHook(OverrideSetup, &TReportSystem::StockSetupHandler, omCreate, form);
    ShowAndFree(OverrideSetup, &TReportSystem::StockSetupHandler, form);
}

void TReportSystem::GenerateReport()
{
    if (SystemOptions.contains(soNoGenerate))
        return;
    // Set first, so an exception from any step leaves the run aborted; the filer's result replaces
    // it only when Execute returns.
    Aborted = true;
    UseStatusHook(omCreate);
    CurrentReport = nullptr;
    const std::string givenFileName = SystemFiler.FileName;
    std::unique_ptr<TReportFiler> filer = TBaseReport::Create<TReportFiler>();
    try {
        CurrentReport = filer.get();
        // Printer settings go on first, the filer settings after them, then the events and the
        // output file name.
        SystemPrinter.AssignToReport(*filer);
        SystemFiler.AssignToReport(*filer);
        CopyReportEvents(*filer);
        filer->SetOutputFileName(OutputFileName);
        UseStatusHook(omShow);
        filer->Execute();
        StoreMacroStrings(filer->MacroStrings);
    } catch (...) {
        EndGeneration(filer, givenFileName);
        CloseStatusQuietly();
        throw;
    }
    Aborted = filer->Aborted;
    EndGeneration(filer, givenFileName);
    // Printing follows only a generation that ended well; any other end closes the status window,
    // whose cancel button would otherwise reach for a report that is gone.
    if (ReportDest == rdPreview || Aborted)
        CloseStatus();
}

void TReportSystem::EndGeneration(std::unique_ptr<TReportFiler>& filer, const std::string& givenFileName)
{
    // Read before the filer is freed; the file name is stored back so printing or preview plays
    // the same file.
    SavedStatusLabel = filer->StatusLabel;
    SystemFiler.FileName = filer->FileName;
    // Under smTempFile the output is opened under a new temporary name, so a changed name marks a
    // file this run created and must delete.
    if (SystemFiler.StreamMode == smTempFile && filer->FileName != givenFileName)
        createdTempFile_ = filer->FileName;
    // CurrentReport is cleared with the filer, so the status window cannot cancel through a freed
    // report.
    filer.reset();
    CurrentReport = nullptr;
}

void TReportSystem::PrintReport()
{
    Aborted = true;
    CurrentReport = nullptr;
    std::unique_ptr<TBaseReport> engine;
    try {
        engine = MakePrintEngine();
        Aborted = RunCopies(*engine, MultiCopy);
        if (!Aborted)
            UseStatusHook(omWait);
    } catch (...) {
        // The engine is freed and CurrentReport cleared before the status window closes, so its
        // cancel never reaches a freed engine.
        engine.reset();
        CurrentReport = nullptr;
        CloseStatusQuietly();
        throw;
    }
    engine.reset();
    CurrentReport = nullptr;
    CloseStatus();
}

std::unique_ptr<TBaseReport> TReportSystem::MakePrintEngine()
{
    const bool noGenerate = SystemOptions.contains(soNoGenerate);
    if (SystemOptions.contains(soUseFiler) || MultiCopy) {
        // After a generation the status window is already open; it is created and shown here only
        // with soNoGenerate.
        if (noGenerate)
            UseStatusHook(omCreate);
        std::unique_ptr<TFilePrinter> player = TBaseReport::Create<TFilePrinter>();
        CurrentReport = player.get();
        player->SetMacroStrings(MacroStrings);
        player->KeepPrinterSetup = noGenerate;
        SystemPrinter.AssignToReport(*player);
        player->SetUnits(unInch);
        SystemFiler.AssignToReport(*player);
        player->StatusLabel = SavedStatusLabel;
        if (noGenerate)
            UseStatusHook(omShow);
        return player;
    }
    // Direct printing records no stream: the report events run straight on this engine, under its
    // own status window.
    UseStatusHook(omCreate);
    std::unique_ptr<TVeveviVevidev> direct = TBaseReport::Create<TVeveviVevidev>();
    CurrentReport = direct.get();
    SystemPrinter.AssignToReport(*direct);
    CopyReportEvents(*direct);
    direct->SetOutputFileName(OutputFileName);
    UseStatusHook(omShow);
    return direct;
}

void TReportSystem::PreviewReport()
{
    TOverrideForm form;
    // The preview goes through the same stages as the setup window: create, then show, wait and
    // free.
    UseHook(OverridePreview, &TReportSystem::StockPreviewHandler, omCreate, form);
    ShowAndFree(OverridePreview, &TReportSystem::StockPreviewHandler, form);
}

// ---- helpers of the stages and the windows ----

void TReportSystem::CopyReportEvents(TBaseReport& engine) const
{
    engine.OnPrint = OnPrint;
    engine.OnPrintPage = OnPrintPage;
    engine.OnBeforePrint = OnBeforePrint;
    engine.OnAfterPrint = OnAfterPrint;
    engine.OnNewPage = OnNewPage;
    engine.OnNewColumn = OnNewColumn;
    engine.OnPrintHeader = OnPrintHeader;
    engine.OnPrintFooter = OnPrintFooter;
    engine.OnEndOfSection = OnEndOfSection;
}

void TReportSystem::SetUpPreview(TFilePrinter& player, TFilePreview& preview)
{
    SystemFiler.AssignToReport(player);
    SystemFiler.AssignToReport(preview);
    SystemPreview.AssignToPreview(preview);
    player.SetMacroStrings(MacroStrings);
    preview.SetMacroStrings(MacroStrings);
    // OnPreviewSetup runs last, after the settings and macro strings are on the preview.
    if (OnPreviewSetup)
        OnPreviewSetup(preview);
}

void TReportSystem::DoPreviewShow(TFilePreview& preview)
{
    if (OnPreviewShow)
        OnPreviewShow(preview);
}

void TReportSystem::SetFilerStream(QIODevice* stream)
{
    SystemFiler.Stream = stream;
}

void TReportSystem::StoreMacroStrings(const std::vector<std::string>& strings)
{
    MacroStrings = strings;
}

} // namespace report
