// Names of the protocol record that a sent package carries as its entry "protocolo.rec".
#pragma once

#include "platform/Variant.h"

#include <string>

namespace client::protocol_record {

inline constexpr const char* FileName = "protocolo.rec";
inline constexpr const char* Document = "Documento";
inline constexpr const char* User = "Usuário";

inline constexpr const char* PackageFile = "Nome Arquivo";
inline constexpr const char* FileSize = "Tamanho Arquivo";
inline constexpr const char* UpdateDate = "Data Atualização";
inline constexpr const char* HostAddress = "Endereço Host";
inline constexpr const char* ProtocolNumber = "Número Protocolo";
inline constexpr const char* TransmissionStart = "Início Transmissão";
inline constexpr const char* TransmissionEnd = "Final Transmissão";
inline constexpr const char* FormType = "Tipo Solicitação";
inline constexpr const char* FormName = "Nome Solicitação";
inline constexpr const char* FormVersion = "Versão Solicitação";
inline constexpr const char* FormMessage = "Mensagem Solicitação";
inline constexpr const char* ApplicantId = "Identificação Solicitante";
inline constexpr const char* AgencyId = "Identificação Tirn";
inline constexpr const char* ApplicantName = "Nome Solicitante";

// Dates of the record are written, and read back, in this one shape.
inline constexpr const char* DateTimeFormat = "dd/mm/yyyy hh:nn:ss";

// Writes the fourteen keys from the protocol data (elements 1..14), in the record's order;
// the two dates are formatted and the message's CR LF pairs spelled "<CRLF>". The file is
// written once, whole; when it cannot be, or an element is missing, raises and leaves no
// partial record.
void Write(const std::string& path, const platform::Variant& protocolData);

// Reads the record back into elements 1 to 8 (texts; a missing key gives the empty text);
// elements 9 to 14 are left alone. Raises when the file cannot be read or the array has
// no such elements.
void Read(const std::string& path, platform::Variant& protocolData);

} // namespace client::protocol_record
