// Addresses of the agency's pages and files, fixed when the program is deployed.
#pragma once

namespace frontend::deployment {

// The agency's electronic forms page, for forms this program no longer takes.
inline constexpr const char* ElectronicFormsPage = "http://www.tirn.br/formularios/";
// The new curriculum system's page, for curricula made with the old program.
inline constexpr const char* CurriculumSystemPage = "http://ambrel.tirn.br/";
// The network-support installer.
inline constexpr const char* NetworkSupportInstaller = "ftp://ftp.tirn.br/pub/brevane/InstalaWS2.exe";

} // namespace frontend::deployment
