// Conversion of the C interface's MirrantVariant into the library's own variant.
#pragma once

#include "client/MirrantClient.h"
#include "platform/Variant.h"

namespace client {

// A deep copy of a caller's variant; a null pointer reads as an empty variant. Raises
// platform::VariantError for an unknown type code, an array without elements storage,
// arrays nested too deep or an array larger than any the library takes.
platform::Variant fromMirrantVariant(const MirrantVariant* value);

} // namespace client
