// The in-house preview's exports and prints read back by independent readers (unrtf, python's HTML parser, poppler) and the stream player.
#include "report/windows/qorRelPreviewForm.h"

#include "InHouseRun.h"

#include "report/device/PdfPrinter.h"
#include "report/stream/FilePrint.h"
#include "report/tests/DocumentReaders.h"

#include "ChildWidget.h"
#include "ModalAnswerer.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace report;
using report::testing::Dpi;
using testsupport::ModalAnswerer;
using testsupport::child;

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

// On the PDF printer two copies are one print job: the save question comes once, the one file
// holds both copies in the order chosen, and the status bar says whether it was saved.
TEST_F(PreviewReadBackTest, CopiesOnThePdfPrinterAreOneFileInTheChosenOrder)
{
    const QStringList collated{"Folha 1", "Folha 2", "Folha 3", "Folha 1", "Folha 2", "Folha 3"};
    const QStringList uncollated{"Folha 1", "Folha 1", "Folha 2", "Folha 2", "Folha 3", "Folha 3"};
    const struct {
        bool collate;
        const char* saveAs; // empty: the user declines to save
        QStringList pages;
    } rows[] = {{true, "agrupadas.pdf", collated}, {false, "separadas.pdf", uncollated}, {true, "", {}}};
    rs.SystemSetups.include(ssAllowCollate);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.saveAs) + (row.collate ? " collated" : " not collated"));
        const std::string file = *row.saveAs ? (out / row.saveAs).string() : std::string();
        const auto savedFiles = [&] { return QDir(QString::fromStdString(out.path().string())).entryList(QDir::Files).size(); };
        const auto savedBefore = savedFiles();
        int asked = 0;
        ResetReportDevice(std::make_unique<PdfPrinter>([&](const std::string&) {
            ++asked;
            return file;
        }));
        preview([&](TfqorRelPreviewForm& w) {
            ModalAnswerer answer;
            answer.expect("fqorRelSetupForm", [&](QWidget* setup) {
                child<QLineEdit>(*setup, "CopiesED")->setText("2");
                child<QCheckBox>(*setup, "CollateCK")->setChecked(row.collate);
                ModalAnswerer::clickChild(setup, "OKBB");
            });
            QTest::mouseClick(w.findChild<QWidget*>("SBPrint"), Qt::LeftButton);
            EXPECT_EQ(answer.pending(), 0);
            EXPECT_EQ(w.findChild<QLabel*>("StatusPanel0")->text().toStdString(),
                      file.empty() ? "O PDF não foi salvo." : "O PDF foi salvo em " + file + ".");
        });
        EXPECT_EQ(asked, 1);
        if (!file.empty()) {
            EXPECT_EQ(report::testing::pdfPageTexts(file).join(" | ").toStdString(), row.pages.join(" | ").toStdString());
        }
        EXPECT_EQ(savedFiles(), savedBefore + (file.empty() ? 0 : 1));
        EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(", ").toStdString();
    }
}
