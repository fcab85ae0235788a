// A test fixture for the document outputs: no printers (Letter paper, 96 pixels per inch), output to a file.
#pragma once

#include "report/device/PrintDevice.h"
#include "report/engine/ReportBase.h"

#include "report/tests/FakePrinterBackend.h"

#include "testsupport/TestFolder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace report::testing {

// Every drawing operation a document has no place for.
inline void DrawEverythingADocumentIgnores(TBaseReport& r)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    QPainter painter(&picture);
    platform::GdiCanvas canvas(painter);
    r.Arc(0, 0, 1, 1, 1, 0, 0, 1);
    r.Chord(0, 0, 1, 1, 1, 0, 0, 1);
    r.Pie(0, 0, 1, 1, 1, 0, 0, 1);
    r.CopyRect({0, 0, 2, 2}, canvas, {0, 0, 2, 2});
    r.FloodFill(0.5, 0.5, 0, 0);
    r.FillRect({0, 0, 10, 10});
    r.FrameRect({0, 0, 10, 10});
    r.DrawFocusRect({0, 0, 10, 10});
    r.Draw(0, 0, picture);
    r.StretchDraw({0, 0, 10, 10}, picture);
    r.BrushCopy({0, 0, 10, 10}, picture, {0, 0, 4, 4}, 0);
    QByteArray bytes("data");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    r.PrintDataStream(stream, 0);
}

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
