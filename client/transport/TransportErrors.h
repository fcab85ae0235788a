// Failures of the remote-call transport, all reaching the calling road as one base class.
#pragma once

#include <stdexcept>
#include <string>

namespace client {

// Any failure of a connection or of a remote call.
class ETransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The socket could not be opened, timed out or was closed by the other side.
class EConnectionError : public ETransportError {
public:
    using ETransportError::ETransportError;
};

// Bytes that do not follow the wire format; the connection is closed after it.
class EWireFormatError : public ETransportError {
public:
    using ETransportError::ETransportError;
};

// The server answered with an error reply, an exception or a failed result code.
class ERemoteError : public ETransportError {
public:
    using ETransportError::ETransportError;
};

} // namespace client
