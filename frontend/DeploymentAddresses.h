// Addresses of the agency's pages and files, fixed when the program is deployed.
#pragma once

namespace frontend::deployment {

// The agency's electronic forms page, for forms this program no longer takes.
inline constexpr const char* ElectronicFormsPage = "http://www.tirn.br/formularios/";
// The new curriculum system's page, for curricula made with the old program.
inline constexpr const char* CurriculumSystemPage = "http://ambrel.tirn.br/";
// The network-support installer, and the FTP server that holds it with its anonymous password.
inline constexpr const char* NetworkSupportInstaller = "ftp://ftp.tirn.br/pub/ambrel/suporte/InstalaWS2.exe";
inline constexpr const char* NetworkSupportHost = "ftp.tirn.br";
inline constexpr const char* NetworkSupportPassword = "brevane@tirn.br";
// The reception server every form is sent to; BREVANE_RECEPTION_HOST replaces it (demo, tests).
inline constexpr const char* ReceptionServerHost = "recepcao.tirn.br";

} // namespace frontend::deployment
