// Any bytes as the HTML output's template and any token: the report's text lands in the document,
// at the token's place or in the plain document.
#include "ReportFuzzSetup.h"

#include "report/documents/HtmlFiler.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsetup::startReportEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte gives the token's length; the token follows, then the template.
    const std::size_t tokenLength = std::min<std::size_t>(data[0] % 16, size - 1);
    const std::string token(reinterpret_cast<const char*>(data) + 1, tokenLength);
    std::ofstream("fuzz-template.htm", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 1 + tokenLength,
               static_cast<std::streamsize>(size - 1 - tokenLength));
    auto filer = report::TBaseReport::Create<report::THTMLFiler>();
    filer->StreamMode = report::smFile;
    filer->FileName = "fuzz-out.htm";
    filer->ReplaceFileName = "fuzz-template.htm";
    filer->ReplaceToken = token;
    filer->OnPrint = [](report::TReportComponent& sender) { static_cast<report::THTMLFiler&>(sender).Print("relatório"); };
    filer->Execute();
    std::ifstream out("fuzz-out.htm", std::ios::binary);
    const std::string html{std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>()};
    if (html.find("relat\xF3rio") == std::string::npos)
        __builtin_trap();
    return 0;
}
