// The report system: one object that sets a report up, generates it, previews or prints it with every copy.
#pragma once

#include "ReportBase.h"
#include "ReportSystemHolders.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QIODevice;

namespace report {

class TFilePreview;
class TFilePrinter;
class TReportFiler;
class TReportSystem;

// The stage a window hook is called for. Every use of a window runs omCreate, then (where the
// stage of the run says so) omShow and omWait, and always omFree.
enum TOverrideMode { omCreate = 0, omShow = 1, omWait = 2, omFree = 3 };

// The window of one use of a hook. The same variable reaches all four stages: the window made in
// omCreate is the one shown, awaited and freed (omFree resets it). Whatever it still holds when the
// use ends is freed then, so a hook that forgets omFree leaks nothing.
using TOverrideForm = std::unique_ptr<QObject>;

using TReportSystemEvent = std::function<void(TReportSystem& system, TOverrideMode mode, TOverrideForm& form)>;

// The stock windows: what a hook left unassigned runs. The report core has no windows, so they
// come from the windows library, which installs its setup, status and preview windows here when
// it is loaded (report/windows/StockReportWindows.h). A program without that library that runs
// the report system with an unassigned setup or preview hook, or with soShowStatus and an
// unassigned status hook, fails with "The stock report windows are not installed.".
struct TStockReportWindows {
    TReportSystemEvent Setup;
    TReportSystemEvent Status; // only called with soShowStatus set
    TReportSystemEvent Preview;
};
void SetStockReportWindows(TStockReportWindows windows);

// True when the printer cannot make `copies` copies itself (it makes at most its maximum, and a
// printer whose maximum is 1 or less, or no printer at all, makes one), so the report is played
// once per copy.
bool PlaysEachCopy(int copies);

// Runs the engine for its `Copies`: once, letting the printer make the copies, or when `eachCopy`
// once per copy with one copy each; on a printer that saves each job as a file, a stream player
// plays every copy into one job instead. The status codes %C and %S count the copies. A cancel
// stops every copy that remains. True when the run ended aborted.
bool RunCopies(TBaseReport& engine, bool eachCopy);

// A whole report run: optional setup window, generation into a report stream with a status
// window, then preview or printing of that stream (or direct printing), every copy, and the
// stream's clean-up. The report's content comes from the nine report events, copied onto each
// engine the run makes (their sender is that engine). The setup, status and preview windows are
// reached only through the three hooks; an unassigned hook is filled with the stock handler on
// first use and from then on reads as assigned.
class TReportSystem : public TReportBaseComponent {
public:
    TReportSystem();
    ~TReportSystem() override;
    TReportSystem(const TReportSystem&) = delete;
    TReportSystem& operator=(const TReportSystem&) = delete;

    std::string TitleSetup = "Report Setup";
    std::string TitleStatus = "Report Status";
    std::string TitlePreview = "Report Preview";
    TSystemSetups SystemSetups = TSystemSetups::fromBits(511); // all nine
    TSystemOptions SystemOptions{soShowStatus, soAllowPrintFromPreview, soPreviewModal};
    TReportDest DefaultDest = rdPreview;
    TSystemFiler SystemFiler;
    TSystemPreview SystemPreview;
    TSystemPrinter SystemPrinter;
    // A number free for the owner's use (the in-house preview reads its export kind here).
    int Tag = 0;

    TNotifyEvent OnPrint;
    TPrintPageEvent OnPrintPage;
    TNotifyEvent OnBeforePrint;
    TNotifyEvent OnAfterPrint;
    TNotifyEvent OnNewPage;
    TNotifyEvent OnNewColumn;
    TNotifyEvent OnPrintHeader;
    TNotifyEvent OnPrintFooter;
    TNotifyEvent OnEndOfSection;
    // Called with the preview (a TFilePreview) as sender before its window is shown / when shown.
    TNotifyEvent OnPreviewSetup;
    TNotifyEvent OnPreviewShow;

    TReportSystemEvent OverrideSetup;
    TReportSystemEvent OverrideStatus;
    TReportSystemEvent OverridePreview;

    // The state of a run.
    // Set when the setup is cancelled or generation or printing ends aborted; stops the run.
    bool Aborted = false;
    // The engine of the stage that runs (the stream writer in generation, the player or the direct
    // printer output in printing); null outside them. The status window cancels through it.
    TBaseReport* CurrentReport = nullptr;
    // The status label generation used, handed to the printing engine; cleared when the status
    // window is freed.
    TStatusLabel* SavedStatusLabel = nullptr;
    // Starts as DefaultDest; the setup window changes it.
    TReportDest ReportDest = rdPreview;
    // The file printed to with rdFile; empty unless the setup window chose a file.
    std::string OutputFileName;
    // The printer cannot make the copies itself: the stream is played once per copy.
    bool MultiCopy = false;
    // The report's macro strings after generation, handed to every player.
    std::vector<std::string> MacroStrings;

    // The whole run: setup, generation when the run uses a stream (a preview, soUseFiler or
    // MultiCopy), printing or preview, then the stream's clean-up. A memory stream made for the
    // run is freed and the filer's Stream is given back as it was; a temporary stream file is
    // deleted only when this run's generation created it. Exceptions of a stage propagate after
    // the clean-up.
    void Execute();
    // The four stages of Execute; each may also run alone.
    void RunSetup();
    // Records the report through a TReportFiler (nothing with soNoGenerate). The status window
    // stays open for printing only when the destination is a printer or file and generation
    // ended well.
    void GenerateReport();
    // Plays the stream (soUseFiler or MultiCopy) or prints directly, with every copy.
    void PrintReport();
    void PreviewReport();

    // The nine report events onto the engine.
    void CopyReportEvents(TBaseReport& engine) const;
    // What a preview window's hook does in stage 1 before showing it: the stream settings onto the
    // window's player and preview, the preview settings onto the preview, the macro strings onto
    // both, then OnPreviewSetup with the preview.
    void SetUpPreview(TFilePrinter& player, TFilePreview& preview);
    // OnPreviewShow with the preview as sender; the preview windows call it when shown.
    void DoPreviewShow(TFilePreview& preview);
    void SetFilerStream(QIODevice* stream);
    void StoreMacroStrings(const std::vector<std::string>& strings);

    // What an unassigned hook gets: the stock windows (see TStockReportWindows). The status
    // handler does nothing without soShowStatus.
    virtual void StockSetupHandler(TOverrideMode mode, TOverrideForm& form);
    virtual void StockStatusHandler(TOverrideMode mode, TOverrideForm& form);
    virtual void StockPreviewHandler(TOverrideMode mode, TOverrideForm& form);

private:
    using StockHandler = void (TReportSystem::*)(TOverrideMode, TOverrideForm&);

    void UseHook(TReportSystemEvent& hook, StockHandler stock, TOverrideMode mode, TOverrideForm& form);
    void UseStatusHook(TOverrideMode mode);
    void CloseStatus();
    // On the way out of a failure, whose exception is the one the caller must see.
    void CloseStatusQuietly();
    // Stages 1 and 2 of a window, then stage 3 whatever happens.
    void ShowAndFree(TReportSystemEvent& hook, StockHandler stock, TOverrideForm& form);
    void FreeForm(TReportSystemEvent& hook, StockHandler stock, TOverrideForm& form);
    void EndGeneration(std::unique_ptr<TReportFiler>& filer, const std::string& givenFileName);
    std::unique_ptr<TBaseReport> MakePrintEngine();

    // The status window lives from generation to the end of printing.
    TOverrideForm statusForm_;
    // The temporary stream file the running Execute's generation created; deleted at its end.
    std::string createdTempFile_;
};

} // namespace report
