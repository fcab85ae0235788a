// A printed receipt read back with poppler's tools, and the check that every text sits where the layout puts it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace client::testing {

// One word as `pdftotext -bbox` finds it; positions in centimetres from the page's top-left corner.
struct PdfWord {
    std::string text;
    int page = 0; // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // The baseline, from the box poppler builds with the font's ascent (0.905) and descent (0.212).
    double baseline() const { return yMax - (yMax - yMin) * 0.212 / 1.117; }
};

std::vector<PdfWord> PdfWords(const std::string& pdf);

// What `pdfinfo` says: the page count and the first page's size line ("595.276 x 841.89 pts (A4)").
struct PdfInfo {
    int pages = 0;
    std::string pageSize;
    double widthPoints = 0, heightPoints = 0;
};
PdfInfo ReadPdfInfo(const std::string& pdf);

// The pixels per inch each picture of the file is drawn at, as `pdfimages -list` gives them.
struct PdfImage {
    int page = 0;
    int width = 0, height = 0;
    int xPpi = 0, yPpi = 0;
};
std::vector<PdfImage> PdfImages(const std::string& pdf);

// The texts a receipt must show and the page geometry it must show them in (centimetres).
struct ReceiptExpectation {
    std::string protocolNumber;
    std::string applicantName;
    std::string applicantId;
    std::string form;      // "name (version)"
    std::string paragraph; // filled in, without its leading blanks
    std::string message;   // empty: none
    std::string notice;
    std::array<std::string, 12> footer;

    double left = 2.5;
    double width = 17.0;
    double titleBaseline = 1.2 + 5.5; // top margin + the built-in logo's room
    double sectionBottom = 29.7 - 1.0;
};

// Checks, page by page, the title centred across the text width, the four rows with their labels
// and values in their cells, the paragraph and the form message as one flow of lines that stays
// above the footer (going on on a next page below the title), the notice right-aligned and the
// footer lines in their 4 x 3 grid, each within 1 mm, and that nothing else is on the pages.
void ExpectReceipt(const std::vector<PdfWord>& words, const ReceiptExpectation& expected);

// The paragraph a receipt prints for these values.
std::string ReceiptParagraph(const std::string& institution, const std::string& date, const std::string& time,
                             const std::string& protocolNumber);

} // namespace client::testing
