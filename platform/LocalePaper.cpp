// The locale's paper through glibc's LC_PAPER items, in a locale object of its own.
#include "LocalePaper.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace platform {

namespace {

// LC_PAPER's items are numbers that nl_langinfo hands out in the place of its string pointer.
int numberItem(nl_item item, locale_t locale)
{
    const char* value = nl_langinfo_l(item, locale);
    unsigned int number = 0;
    std::memcpy(&number, &value, sizeof number);
    return static_cast<int>(number);
}

} // namespace

PaperSizeMm localePaper()
{
    locale_t locale = newlocale(LC_PAPER_MASK, "", nullptr);
    if (!locale)
        locale = newlocale(LC_PAPER_MASK, "C", nullptr);
    if (!locale)
        return {};
    const PaperSizeMm paper{numberItem(_NL_PAPER_WIDTH, locale), numberItem(_NL_PAPER_HEIGHT, locale)};
    freelocale(locale);
    return paper;
}

} // namespace platform
