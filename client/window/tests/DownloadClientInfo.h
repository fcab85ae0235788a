// The client information a download carries: who the applicant is and of which programme.
#pragma once

#include "platform/Variant.h"

namespace client::testing {

// Element 14 asks the server to erase its copy once the file is delivered.
inline platform::Variant downloadClientInfo(const platform::Variant& erase)
{
    platform::Variant info = platform::Variant::array(1, 14, platform::varVariant);
    info.put(5, platform::Variant("BOL"));
    info.put(6, platform::Variant("Bolsa de Iniciação"));
    info.put(7, platform::Variant("1.0"));
    info.put(9, platform::Variant("12345678901"));
    info.put(11, platform::Variant("José da Conceição"));
    info.put(14, erase);
    return info;
}

} // namespace client::testing
