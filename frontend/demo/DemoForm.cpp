// Writes the demo's form file: a request form whose identification and checksums are all valid.
#include "FormFileFixture.h"

#include <fstream>
#include <iostream>
#include <string_view>

namespace {

constexpr const char* Usage = "usage: demo-form FILE\n"
                              "Writes a valid request form file to FILE (replacing it), for the demo's diskette.\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << Usage;
        return 0;
    }
    // Any other option is a mistake, never a file name: nothing is written.
    if (argc != 2 || std::string_view(argv[1]).starts_with('-')) {
        if (argc == 2)
            std::cerr << "demo-form: unknown option " << argv[1] << "\n";
        std::cerr << Usage;
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << identify_test::validForm().bytes();
    file.close();
    if (!file) {
        std::cerr << "demo-form: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
