// Writes the demo's form file: a request form whose identification and checksums are all valid.
#include "FormFileFixture.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: demo-form FILE\n";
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
