// The product family's settings unit: typed values read from the registry store, and the
// installation folder the family's programs record there.
#pragma once

#include "platform/Variant.h"

#include <string>

namespace frontend {

enum class RegistryValueKind { Boolean = 0, Integer = 1, Float = 2, Text = 3, DateTime = 4 };

// Value `name` of the machine key `section` as the given kind. The store holds text: a Boolean
// as an integer (non-zero is true), an integer in decimal, a floating point number with a
// "." decimal point, a date and time as that number of days since 30/12/1899. Both names are
// cleaned as the message window's store cleans them; one left blank raises foundation::EDialogsError
// "DSAIdentsGetState gravando especificador em branco". A missing key or value, or one that does not
// read as its kind, gives true, 0, 0, the empty text or date 0 by kind.
platform::Variant ReadRegistryValue(const std::string& section, const std::string& name, RegistryValueKind kind);

// What the family's settings unit reads at start: "DiretorioInstalacao" of SOFTWARE\Ambrel.
// No operation of this program uses it; it is read as every member of the family reads it.
class FamilySettings {
public:
    FamilySettings();

    // Empty when the family was never installed on this machine.
    const std::string& InstallationFolder() const { return installationFolder_; }

private:
    std::string installationFolder_;
};

} // namespace frontend
