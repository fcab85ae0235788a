// The communications client's failure classes, and the process-wide values kept beside them.
#include "client/errors/Exceptions.h"

namespace client {

platform::Variant BlockSize;

const std::string LogoFolder;

} // namespace client
