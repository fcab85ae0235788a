// The one table of standard media-source names, and the numbered trays and rolls.
#include "MediaSources.h"

#include <string_view>

namespace report {

namespace {

struct SourceName {
    const char* keyword;
    const char* name;
};

// Named as the program's Brazilian users know them from their desktop's print setup.
constexpr SourceName Sources[] = {
    {AutoMediaSource, "Seleção automática"},
    {"manual", "Alimentação manual"},
    {"main", "Bandeja principal"},
    {"alternate", "Bandeja alternativa"},
    {"by-pass-tray", "Bandeja multiuso"},
    {"envelope", "Alimentador de envelopes"},
    {"top", "Bandeja superior"},
    {"middle", "Bandeja intermediária"},
    {"bottom", "Bandeja inferior"},
    {"large-capacity", "Bandeja de alta capacidade"},
    {"center", "Bandeja central"},
    {"left", "Bandeja esquerda"},
    {"right", "Bandeja direita"},
    {"rear", "Bandeja traseira"},
    {"side", "Bandeja lateral"},
    {"disc", "Bandeja de discos"},
    {"photo", "Bandeja de fotos"},
    {"hagaki", "Bandeja de cartões-postais"},
    {"main-roll", "Rolo principal"},
    {"alternate-roll", "Rolo alternativo"},
};

// The standard numbered sources: "tray-1" to "tray-20", "roll-1" to "roll-10".
struct NumberedSource {
    std::string_view prefix;
    int last;
    const char* name;
};

constexpr NumberedSource Numbered[] = {{"tray-", 20, "Bandeja "}, {"roll-", 10, "Rolo "}};

// The number after the prefix: digits alone, without a leading zero, from 1 to last; 0 otherwise.
int numberAfter(std::string_view keyword, std::string_view prefix, int last)
{
    if (keyword.size() <= prefix.size() || keyword.size() > prefix.size() + 2 || !keyword.starts_with(prefix))
        return 0;
    const std::string_view digits = keyword.substr(prefix.size());
    if (digits.front() == '0')
        return 0;
    int number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return 0;
        number = number * 10 + (digit - '0');
    }
    return number <= last ? number : 0;
}

} // namespace

std::string StandardMediaSourceName(const std::string& keyword)
{
    for (const SourceName& source : Sources)
        if (keyword == source.keyword)
            return source.name;
    for (const NumberedSource& source : Numbered)
        if (const int number = numberAfter(keyword, source.prefix, source.last))
            return source.name + std::to_string(number);
    return {};
}

std::vector<NamedNumber> StandardSources()
{
    return {{StandardMediaSourceName(AutoMediaSource), DMBIN_AUTO}};
}

} // namespace report
