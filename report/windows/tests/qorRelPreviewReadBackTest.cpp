// The in-house preview's exports read back by independent readers (unrtf, python's HTML parser) and the stream player.
#include "report/windows/qorRelPreviewForm.h"

#include "InHouseRun.h"

#include "report/stream/FilePrint.h"
#include "report/tests/DocumentReaders.h"

#include "ModalAnswerer.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace report;
using report::testing::Dpi;
using testsupport::ModalAnswerer;

namespace {

class PreviewReadBackTest : public report::testing::InHouseRun {
protected:
    // Exports the previewed report with the save window's file type `filter` of Tag 16.
    std::string exportAs(int filter, const std::string& name)
    {
        rs.Tag = 16;
        const std::string file = (out / name).string();
        preview([&](TfqorRelPreviewForm& w) {
            ModalAnswerer answer;
            answer.expect("dlgSalvarComo", [&](QWidget* window) {
                auto* save = static_cast<QFileDialog*>(window);
                save->selectNameFilter(save->nameFilters().value(filter - 1));
                save->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file));
                static_cast<QDialog*>(save)->accept();
            });
            QTest::mouseClick(w.findChild<QWidget*>("SBExport"), Qt::LeftButton);
            EXPECT_EQ(answer.pending(), 0);
            EXPECT_EQ(w.findChild<QLabel*>("StatusPanel0")->text(), QString::fromUtf8("O  foi salvo com sucesso."));
        });
        return file;
    }
};

} // namespace

// The report is built on OnPrintPage alone: every page's text must arrive in each format.
TEST_F(PreviewReadBackTest, RtfReadsBackEveryPage)
{
    const std::string file = exportAs(1, "recibo.rtf");
    EXPECT_EQ(report::testing::words(report::testing::unrtfText(file)),
              QStringList({"Folha", "1", "Folha", "2", "Folha", "3"}));
}

TEST_F(PreviewReadBackTest, HtmlReadsBackEveryPageAndEnds)
{
    const std::string file = exportAs(2, "recibo.htm");
    // The document's title is the output's own.
    EXPECT_EQ(report::testing::htmlTexts(file),
              QStringList({"VeveviVevidev Report", "Folha 1", "Folha 2", "Folha 3", "tables open: 0"}));
}

TEST_F(PreviewReadBackTest, TheReportStreamPlaysEveryPageOnThePrinter)
{
    const std::string file = exportAs(3, "recibo.rpt");
    fake->jobs.clear();
    auto player = TBaseReport::Create<TFilePrinter>();
    player->StreamMode = smFile;
    player->FileName = file;
    EXPECT_EQ(player->GetPageCount(), 3);
    player->Execute();
    EXPECT_FALSE(player->Aborted);
    EXPECT_EQ(boxRows(), (std::vector<std::vector<int>>{{Dpi, 2 * Dpi, 3 * Dpi}}));
}
