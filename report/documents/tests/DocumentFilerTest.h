// A test fixture for the document outputs: no printers (Letter paper, 96 pixels per inch), output to a file.
#pragma once

#include "report/device/PrintDevice.h"
#include "report/ReportBase.h"

#include "report/tests/FakePrinterBackend.h"

#include "testsupport/TestFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace report::testing {

template <typename Filer>
class DocumentFilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetReportDevice(std::make_unique<FakePrinterBackend>(std::make_shared<FakePrintSystem>()));
        filer = TBaseReport::Create<Filer>();
        filer->StreamMode = smFile;
        filer->FileName = (folder / "out.doc").string();
    }

    // Runs the report with `print` as its OnPrint and returns the document's bytes.
    std::string run(const std::function<void(Filer&)>& print)
    {
        filer->OnPrint = [print](TReportComponent& sender) { print(static_cast<Filer&>(sender)); };
        filer->Execute();
        return testsupport::readFile(filer->FileName);
    }

    testsupport::TestFolder folder;
    std::unique_ptr<Filer> filer;
};

} // namespace report::testing
