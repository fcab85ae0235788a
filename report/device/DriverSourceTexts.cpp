// A queue's PPD fetched from its server and its paper sources' texts paired with the server's keywords.
#include "DriverSourceTexts.h"

#include "report/engine/ReportTempFile.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <ctime>
#include <filesystem>

namespace report {

std::map<std::string, std::string> MatchSourceTexts(const std::vector<std::string>& keywords,
                                                    const std::vector<std::string>& choiceTexts)
{
    std::map<std::string, std::string> texts;
    if (keywords.size() != choiceTexts.size())
        return texts;
    std::map<std::string, int> uses;
    for (const std::string& keyword : keywords)
        ++uses[keyword];
    for (std::size_t i = 0; i < keywords.size(); ++i)
        if (uses[keywords[i]] == 1 && !keywords[i].empty() && !choiceTexts[i].empty())
            texts[keywords[i]] = choiceTexts[i];
    return texts;
}

// The PPD calls are deprecated, but they are the only reading of a driver that libcups offers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

std::vector<std::string> PpdInputSlotTexts(const std::string& queue)
{
    // A file of the program's own to receive it, so that what is removed is never the server's.
    const std::string path = NewReportTempFile(".ppd");
    char buffer[4096] = {};
    time_t modified = 0;
    ppd_file_t* ppd = nullptr;
    if (path.size() < sizeof buffer) {
        path.copy(buffer, path.size());
        if (cupsGetPPD3(CUPS_HTTP_DEFAULT, queue.c_str(), &modified, buffer, sizeof buffer) == HTTP_STATUS_OK)
            ppd = ppdOpenFile(buffer);
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::vector<std::string> texts;
    if (!ppd)
        return texts;
    if (const ppd_option_t* option = ppdFindOption(ppd, "InputSlot"))
        for (int i = 0; i < option->num_choices; ++i)
            texts.emplace_back(option->choices[i].text);
    ppdClose(ppd);
    return texts;
}

#pragma GCC diagnostic pop

} // namespace report
