// Texts the library shows for its results, and the one routine that fills their %s places.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace client::messages {

// Replaces each "%s" of format, in order, by the next argument; a "%s" without an
// argument stays as it is and arguments without a "%s" are dropped.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args);

// Result messages, by result code.
inline constexpr const char* SendFailed = "Erro ao enviar o arquivo para %s. %s.";                 // 1, 23
// The argument brings its own article for the "d" to join: fill with "o Tirn" and a reason gives
// "Erro ao receber o arquivo do Tirn. <reason>."
inline constexpr const char* ReceiveFailed = "Erro ao receber o arquivo d%s. %s.";                // 1, 23
inline constexpr const char* AlreadySentQuestion =
    "Este arquivo já foi enviado através do Mirrant. Deseja visualizar o recibo de envio?";       // 3
// Takes a place, a verb and a noun: fill with "o Tirn", Receiving and Files gives "O computador do
// Tirn não está recebendo arquivos no momento."
inline constexpr const char* ServerNotTransferring = "O computador d%s não está %s %s no momento."; // 5, 6
inline constexpr const char* Sending = "enviando";
inline constexpr const char* Receiving = "recebendo";
inline constexpr const char* Files = "arquivos";
// The place takes the path as given; a folder's path shows here too, since a folder counts as no
// file.
inline constexpr const char* FileToSendMissing = "O arquivo a ser enviado (%s) não existe.";      // 7
inline constexpr const char* ConnectionFailed =
    "Ocorreu um erro no estabelecimento da conexão com o computador d%s.";                         // 8
inline constexpr const char* NotAcceptingConnections =
    "O servidor de arquivos não está aceitando conexões no momento.";                              // 9
// Sent and Received below fit its place: with Sent it reads "Erro na validação do arquivo
// enviado."
inline constexpr const char* ValidationFailed = "Erro na validação do arquivo %s.";               // 11
inline constexpr const char* Sent = "enviado";
inline constexpr const char* Received = "recebido";
// Its first place takes Remotely or Locally and its second SendingNoun, giving for example "Erro
// ao protocolar remotamente o envio do arquivo."
inline constexpr const char* ProtocolFailed = "Erro ao protocolar %s o %s do arquivo.";           // 12, 13
inline constexpr const char* Remotely = "remotamente";
inline constexpr const char* Locally = "localmente";
inline constexpr const char* SendingNoun = "envio";
// With {"BOL", Received, "o Tirn"} it ends "... não está sendo recebido. Para maiores informações
// entre em contato com o Tirn."
inline constexpr const char* FormNotReceived =
    "O formulário %s não está sendo %s. Para maiores informações entre em contato com %s.";      // 15, 31
// The FileSent texts below end without a period because this one adds it; with FileSentSearch it
// yields "Erro ao procurar o arquivo de protocolo ... Esta operação será cancelada."
inline constexpr const char* ErrorWhile = "Erro ao %s.";                                          // 16-20
inline constexpr const char* ProtocolUnreadable =
    "Este arquivo já foi enviado através do Mirrant, mas ocorreu um erro ao ler os dados do "
    "recibo de envio.";                                                                            // 21
inline constexpr const char* ServerListFailed =
    "Erro ao carregar as configurações do servidor de arquivos.";                                  // 22
// Ends without a period so that, set into the last "%s." of a text such as SendFailed, the
// sentence closes only once.
inline constexpr const char* ClientConfigurationFailed =
    "Problemas ao atualizar o arquivo de configuração do cliente";                                 // 23
// First place takes a folder, second ToWriteReceipt; a full folder /x gives "Não existe espaço
// suficiente no drive '/x' para gravar o recibo de envio do arquivo."
inline constexpr const char* NoFreeSpace = "Não existe espaço suficiente no drive '%s' para %s."; // 24
inline constexpr const char* ToWriteReceipt = "gravar o recibo de envio do arquivo";
inline constexpr const char* CommunicationFailed =
    "Ocorreu um erro durante a comunicação com o computador d%s. %s.";                             // 25
inline constexpr const char* NetworkSupportMissing =
    "Você deve instalar o suporte de rede adequado (Winsock2) para utilizar o módulo de "
    "envio/recepção de formulários.";                                                              // 26
// Filled with Receiver when sending and Sender when receiving, so SendFile speaks of the
// "computador receptor" and GetFile of the "computador emissor".
inline constexpr const char* NoConnectionData =
    "Os dados para conexão com o computador %s de arquivos estão incorretos.";                     // 27
inline constexpr const char* Receiver = "receptor";
inline constexpr const char* Sender = "emissor";
inline constexpr const char* ClientInfoMalformed =
    "As informações do cliente que deseja fazer o download estão incorretas.";                     // 28
inline constexpr const char* ServerCongested =
    "O servidor de arquivos está muito congestionado no momento. Você pode executar esta "
    "operação mais tarde.";                                                                        // 30
inline constexpr const char* FormCheckFailed =
    "Erro ao verificar a disponibilidade do formulário %s.";                                       // 32, 33

// Arguments of "Erro ao %s." when FileSent cannot look for the protocol record.
inline constexpr const char* FileSentWorkFolder =
    "criar o diretório temporário de trabalho. Esta operação será cancelada";                      // 16
inline constexpr const char* FileSentExtraction =
    "extrair o arquivo de protocolo durante a verificação de reenvio do arquivo. Esta operação "
    "será cancelada";                                                                              // 19
inline constexpr const char* FileSentSearch =
    "procurar o arquivo de protocolo durante a verificação de reenvio do arquivo. Esta operação "
    "será cancelada";                                                                              // 20

// Receipt printing.
inline constexpr const char* NoPrinter =
    "Erro ao acessar a definição da impressora ativa. Você deve instalar uma impressora antes de "
    "gerar o recibo de envio dos dados.";
// Has no %s, so fill returns it unchanged, as with every text here without a place.
inline constexpr const char* ViewingReceipt = "Visualizando recibo. Aguarde...";

} // namespace client::messages
