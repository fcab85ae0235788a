// The one table of standard paper names and the system's paper among the offered ones.
#include "StandardPapers.h"

#include "platform/LocalePaper.h"

#include <QPageSize>
#include <QSizeF>
#include <cmath>

namespace report {

namespace {

struct StandardPaper {
    int code;
    const char* name;
    // In the list of a printer that names no papers of its own.
    bool offered;
};

// Windows paper codes; a code a printer lists that is not here keeps the toolkit's name.
constexpr StandardPaper Papers[] = {
    {1, "Carta", true},
    {2, "Carta pequena", false},
    {3, "Tabloide", false},
    {5, "Ofício", true},
    {6, "Declaração", false},
    {7, "Executivo", true},
    {8, "A3", true},
    {9, "A4", true},
    {10, "A4 pequeno", false},
    {11, "A5", true},
    {12, "B4 (JIS)", false},
    {13, "B5 (JIS)", true},
    {15, "Quarto", false},
    {16, "10 x 14 pol.", false},
    {18, "Nota", false},
    {19, "Envelope nº 9", false},
    {20, "Envelope nº 10", false},
    {21, "Envelope nº 11", false},
    {22, "Envelope nº 12", false},
    {23, "Envelope nº 14", false},
    {27, "Envelope DL", false},
    {28, "Envelope C5", false},
    {29, "Envelope C3", false},
    {30, "Envelope C4", false},
    {31, "Envelope C6", false},
    {32, "Envelope C65", false},
    {33, "Envelope B4", false},
    {34, "Envelope B5", false},
    {35, "Envelope B6", false},
    {36, "Envelope Itália", false},
    {37, "Envelope Monarch", false},
    {38, "Envelope 6 3/4", false},
    {39, "Formulário contínuo americano", false},
    {40, "Formulário contínuo alemão", false},
    {41, "Formulário contínuo ofício alemão", false},
    {42, "B4 (ISO)", false},
    {43, "Cartão-postal japonês", false},
    {66, "A2", false},
    {70, "A6", false},
    {DMPAPER_USER, CustomPaperName, true},
};

bool within(double a, double b)
{
    return std::abs(a - b) <= 1.0;
}

} // namespace

std::string StandardPaperName(int code)
{
    for (const StandardPaper& paper : Papers)
        if (paper.code == code)
            return paper.name;
    return {};
}

const std::vector<NamedNumber>& StandardPapers()
{
    static const std::vector<NamedNumber> offered = [] {
        std::vector<NamedNumber> list;
        for (const StandardPaper& paper : Papers)
            if (paper.offered)
                list.push_back({paper.name, paper.code});
        return list;
    }();
    return offered;
}

// A4 for a size that is none of them: it is the paper of most locales, and the receipt's own.
int StandardPaperOfSize(double widthMm, double heightMm)
{
    for (const NamedNumber& paper : StandardPapers()) {
        const QPageSize::PageSizeId id = QPageSize::id(paper.number);
        if (paper.number == DMPAPER_USER || id == QPageSize::Custom)
            continue;
        const QSizeF size = QPageSize::size(id, QPageSize::Millimeter);
        if (within(size.width(), widthMm) && within(size.height(), heightMm))
            return paper.number;
    }
    return DMPAPER_A4;
}

int SystemPaper()
{
    const platform::PaperSizeMm paper = platform::localePaper();
    return StandardPaperOfSize(paper.width, paper.height);
}

} // namespace report
