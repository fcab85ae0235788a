// The message for a diskette file that cannot be sent, with its details pane.
#pragma once

namespace frontend {

inline constexpr const char* kInvalidFile =
    "O arquivo contido no disquete não é válido para ser enviado através do Brevane.";
inline constexpr const char* kInvalidFileDetails =
    "Este problema é devido a um dos seguintes motivos: \r\n"
    "a) o arquivo não possui um formato reconhecido pelo Brevane;\r\n"
    "b) o conteúdo do arquivo foi alterado; ou\r\n"
    "b) o disquete original foi retirado do drive e substituído por outro.";

} // namespace frontend
