// Names of the form header "header.cfg" that travels inside every form package.
#pragma once

namespace client::form_header {

// These texts are the literal names stored in the header. Changing any of them, accents and blanks
// included, stops it matching headers written with the old text.
inline constexpr const char* FileName = "header.cfg";
// The names are kept exactly as written, accented characters and all.
inline constexpr const char* Document = "Documento";
inline constexpr const char* User = "Usuário";
inline constexpr const char* Controls = "Controles";

// These names contain blanks and accented letters, so they are written exactly as they are spelled
// here.
inline constexpr const char* SystemCode = "Código Sistema";
inline constexpr const char* SystemVersion = "Versão Sistema";
inline constexpr const char* SendingMedium = "Meio Envio";
inline constexpr const char* UpdateDate = "Data Atualização";
inline constexpr const char* HostAddress = "Endereço Host";
inline constexpr const char* HostName = "Nome Host";
inline constexpr const char* FormType = "Tipo Solicitação";
inline constexpr const char* FormName = "Nome Solicitação";
inline constexpr const char* OriginCode = "Origem Solicitação";
inline constexpr const char* FormVersion = "Versão Solicitação";
inline constexpr const char* PackageFile = "Nome Arquivo";
inline constexpr const char* OperatingSystem = "Sistema Operacional";
inline constexpr const char* ComputerConfiguration = "Configurações Computador";
inline constexpr const char* ApplicantType = "Tipo Solicitante";
inline constexpr const char* ApplicantId = "Identificação Solicitante";
inline constexpr const char* AgencyId = "Identificação Tirn";
inline constexpr const char* ApplicantName = "Nome Solicitante";
// This name is stored in the header under the same exact spelling as all the others.
inline constexpr const char* ControlCode = "Código";

} // namespace client::form_header
