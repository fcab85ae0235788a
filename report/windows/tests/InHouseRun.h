// A receipt-like report run for the in-house windows' tests: a scripted printer, three pages built on OnPrintPage, and the in-house preview installed in the preview hook.
#pragma once

#include "report/windows/qorRelPreviewForm.h"

#include "report/engine/ReportSystem.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePreview.h"
#include "report/tests/FakePrinterBackend.h"
#include "report/tests/PageInk.h"

#include "ScopedVariable.h"
#include "TestFolder.h"
#include "TestWait.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace report::testing {

constexpr int Dpi = 50;

class InHouseRun : public ::testing::Test {
protected:
    InHouseRun()
    {
        fake->add("Laser", "HPPCL", {"LPT1:"}).dpi = Dpi;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
        // The receipt's choices: no setup or status window, a stream in a temporary file.
        rs.SystemSetups = TSystemSetups{ssAllowCopies, ssAllowDestPrinter, ssAllowPrinterSetup, ssAllowPreviewSetup};
        rs.SystemOptions = TSystemOptions{soUseFiler, soAllowPrintFromPreview};
        rs.SystemFiler.StreamMode = smTempFile;
        rs.SystemPrinter.SetUnits(unCM);
        // Page n holds "Folha n" and a box n inches down: the report is built on OnPrintPage only.
        rs.OnPrintPage = [](TReportComponent& sender, std::int32_t& page) {
            auto& r = static_cast<TBaseReport&>(sender);
            r.SetFont("Arial", 10);
            r.SetYPos(2.54 * page - 1);
            r.PrintLeft("Folha " + std::to_string(page), 1); // text positions are in inches
            r.NewLine();
            r.Rectangle(2.54, 2.54 * page, 5.08, 2.54 * page + 1.27);
            return page < 3;
        };
        rs.OverridePreview = [this](TReportSystem& s, TOverrideMode mode, TOverrideForm& form) {
            hook(s, mode, form);
        };
    }

    // Runs the report to the in-house preview; `inside` acts on the shown window, which is closed
    // afterwards unless `inside` closed it.
    void preview(std::function<void(TfqorRelPreviewForm&)> inside)
    {
        inside_ = std::move(inside);
        rs.Execute();
        inside_ = nullptr;
    }

    // The stages as the receipt's hook runs them.
    void hook(TReportSystem& s, TOverrideMode mode, TOverrideForm& form)
    {
        switch (mode) {
        case omCreate:
            form = std::make_unique<TfqorRelPreviewForm>(nullptr, s);
            window = static_cast<TfqorRelPreviewForm*>(form.get());
            break;
        case omShow:
            s.SetUpPreview(*window->FilePrinter1, *window->FilePreview1);
            if (s.SystemOptions.contains(soPreviewModal))
                window->exec();
            else
                window->show();
            break;
        case omWait:
            if (s.SystemOptions.contains(soPreviewModal))
                break;
            window->PreviewDone = false;
            if (inside_)
                inside_(*window);
            window->close();
            EXPECT_TRUE(testsupport::waitUntil([this] { return window->PreviewDone; }));
            break;
        case omFree:
            form.reset();
            window = nullptr;
            break;
        }
    }

    // Copies handed to the printer: each job holds one copy of its pages and asks for dmCopies.
    int arrivedCopies() const
    {
        int copies = 0;
        for (const auto& job : fake->jobs)
            if (job->handedOver)
                copies += job->pageSettings.front().dmCopies;
        return copies;
    }

    // The row where each printed page's box starts, per job (its outline and text are ink too:
    // the box is the lowest ink).
    std::vector<std::vector<int>> boxRows() const
    {
        std::vector<std::vector<int>> rows;
        for (const auto& job : fake->jobs) {
            rows.emplace_back();
            for (const QImage& page : job->pages)
                rows.back().push_back(InkOf(page).bottom() - Dpi / 2);
        }
        return rows;
    }

    QStringList tempFiles() const { return QDir(QString::fromStdString(temp.path().string())).entryList(QDir::Files); }

    std::shared_ptr<FakePrintSystem> fake = std::make_shared<FakePrintSystem>();
    testsupport::TestFolder temp;
    // The engine's work files go to a folder of the test's own.
    testsupport::ScopedVariable tmpdir{"TMPDIR", QByteArray::fromStdString(temp.path().string())};
    testsupport::TestFolder out;
    TReportSystem rs;
    TfqorRelPreviewForm* window = nullptr;

private:
    std::function<void(TfqorRelPreviewForm&)> inside_;
};

} // namespace report::testing
