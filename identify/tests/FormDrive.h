// A drive letter of the drive table over a temporary folder, for the files a test writes.
#pragma once

#include "TestFolder.h"

#include <QByteArray>
#include <QtGlobal>
#include <string>

namespace identify_test {

class FormDrive {
public:
    explicit FormDrive(char letter = 'A')
    {
        const std::string table = std::string(1, letter) + "=" + folder_.path().string() + "/:removable";
        qputenv("BREVANE_DRIVES", QByteArray::fromStdString(table));
    }
    ~FormDrive() { qunsetenv("BREVANE_DRIVES"); }
    FormDrive(const FormDrive&) = delete;
    FormDrive& operator=(const FormDrive&) = delete;

    void write(const std::string& name, const std::string& bytes) const { folder_.write(name, bytes); }
    const testsupport::TestFolder& folder() const { return folder_; }

private:
    testsupport::TestFolder folder_;
};

} // namespace identify_test
