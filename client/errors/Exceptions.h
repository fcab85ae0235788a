// The communications client's failure classes, and the process-wide values kept beside them.
#pragma once

#include "platform/Variant.h"

#include <stdexcept>
#include <string>

namespace client {

// The general exception class: a message text and nothing else.
class EGeneralError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The automation (OLE) error class.
class EOleError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// Client configuration file missing, unreadable or not replaceable.
class EConfigurationError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// The protocol record cannot be written or added to the package.
class EProtocolError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// The work folder cannot be created.
class ECreateDirectoryError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// The header or the protocol record cannot be extracted.
class EExpandFileError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// The package has no header, or the extracted header cannot be moved into place.
class ERenameFileError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// The search for the protocol record in the package failed.
class ECompressSearchError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// A database failure while protocolling on the server.
class EDBConectionError : public EOleError {
public:
    using EOleError::EOleError;
};

// An ini file cannot be opened.
class EIniFileError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// A file stream cannot be opened.
class EBinaryFileError : public EGeneralError {
public:
    using EGeneralError::EGeneralError;
};

// The packet size of the current transfer, as the reception server's status answer set it;
// empty until then and again once the library unloads.
extern platform::Variant BlockSize;

// The folder prefix of logo bitmap files. Nothing assigns it, so it stays empty.
extern const std::string LogoFolder;

} // namespace client
