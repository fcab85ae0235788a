// The product family's settings unit: typed values read from the registry store, and the
// installation folder the family's programs record there.
#include "frontend/FamilySettings.h"

#include "foundation/qorDialogs.h"
#include "platform/Registry.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace frontend {

namespace {

// The whole text as a finite number, or nothing.
template <typename Number>
std::optional<Number> parsed(const std::string& text)
{
    // std::from_chars takes the whole text or nothing here. "12abc" stops early and fails the `at
    // != end` test, and "" fails with an error. For double it reads with a "." point, so "inf" and
    // "nan" parse but are then rejected by std::isfinite.
    Number value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || !std::isfinite(static_cast<double>(value)))
        return std::nullopt;
    return value;
}

// A missing value and an unreadable one share each kind's default. For Boolean, "0" gives false,
// while "7", "x" or no value give true. For Integer, "4.2" gives 0.
platform::Variant valueOrDefault(const std::optional<std::string>& stored, RegistryValueKind kind)
{
    switch (kind) {
    case RegistryValueKind::Boolean: {
        const auto number = stored ? parsed<std::int32_t>(*stored) : std::nullopt;
        return number ? *number != 0 : true;
    }
    case RegistryValueKind::Integer:
        return stored ? parsed<std::int32_t>(*stored).value_or(0) : 0;
    case RegistryValueKind::Float:
        return stored ? parsed<double>(*stored).value_or(0.0) : 0.0;
    case RegistryValueKind::Text:
        return stored.value_or(std::string());
    case RegistryValueKind::DateTime:
        return platform::Variant::date(stored ? parsed<double>(*stored).value_or(0.0) : 0.0);
    }
    // Reached only for a kind outside the enum, and gives an empty Variant.
    return {};
}

} // namespace

platform::Variant ReadRegistryValue(const std::string& section, const std::string& name, RegistryValueKind kind)
{
    // Both names are checked before the store is touched, so a blank one raises without any read.
    const std::string key = foundation::SanitizeDSAIdent(section, true);
    const std::string ident = foundation::SanitizeDSAIdent(name, false);
    if (key.empty() || ident.empty())
        throw foundation::EDialogsError("DSAIdentsGetState gravando especificador em branco");
    return valueOrDefault(platform::registryRead(key, ident), kind);
}

// The folder is read once, at construction, as Text, so a missing key leaves it empty.
FamilySettings::FamilySettings()
    : installationFolder_(
          ReadRegistryValue("SOFTWARE\\Ambrel", "DiretorioInstalacao", RegistryValueKind::Text).toText())
{
}

} // namespace frontend
