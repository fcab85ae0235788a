// Command-line options of the reception-server program, turned into an address and a script.
#include "ReceptionOptions.h"

#include <fstream>
#include <iterator>

namespace standins {

namespace {

// Parses the whole text as an int. Leftover characters are rejected: for "12x", used is 2, not 3,
// so it throws. Empty text and out-of-range values make std::stoi throw std::invalid_argument or
// std::out_of_range, both caught as std::logic_error, and every failure becomes the same
// OptionError.
int number(const std::string& text, const std::string& option)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size())
            return value;
    } catch (const std::logic_error&) {
    }
    throw OptionError("Valor inválido para " + option + ": " + text);
}

// Splits at the last separator, so "a:b:c" gives "a:b" and "c". No separator, or an empty left
// part, throws. An empty right part passes: "x=" gives {"x", ""}.
std::pair<std::string, std::string> pair(const std::string& text, char separator, const std::string& option)
{
    const std::size_t at = text.rfind(separator);
    if (at == std::string::npos || at == 0)
        throw OptionError("Valor inválido para " + option + ": " + text);
    return {text.substr(0, at), text.substr(at + 1)};
}

// Reads the whole file into memory while the options are parsed, so a missing --serve or
// --replicate file fails before any server starts.
std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw OptionError("Arquivo não encontrado: " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

const char* receptionUsage()
{
    return "Uso: reception-server [opções]\n"
           "Servidor de recepção substituto: atende as chamadas remotas do MirrantClient como o roteiro\n"
           "das opções manda e escreve cada chamada recebida na saída padrão.\n"
           "\n"
           "  --listen 127.0.0.x:PORTA    onde escutar (padrão 127.0.0.1:2001; só 127.0.0.x)\n"
           "  --work-folder PASTA         onde os envios são gravados e os arquivos recebidos ficam (padrão:\n"
           "                              uma pasta temporária, apagada no fim)\n"
           "  --not-accepting             AcceptingConnections responde que não aceita conexões\n"
           "  --busy                      AcceptingConnections responde que está ocupado\n"
           "  --status OP=CÓDIGO          resposta de CheckServerStatus para a operação (1 envio, 0 busca, 5 situação)\n"
           "  --default-status CÓDIGO     resposta para as demais operações (padrão 5)\n"
           "  --block-size N              tamanho dos pacotes dado ao cliente (padrão 32768)\n"
           "  --fail CHAMADA[=TEXTO]      a chamada falha com esse texto\n"
           "  --protocol K=TEXTO          elemento K (1..14) dos dados de protocolo devolvidos a um envio\n"
           "  --serve NOME=CAMINHO        GetFile entrega o arquivo em CAMINHO com esse NOME\n"
           "  --rename NOME=NOVO          GetFile renomeia NOME para NOVO\n"
           "  --form-status N             resposta de CheckFormStatus\n"
           "  --replicate CAMINHO         ReplicateClientCfgFile entrega a lista de servidores em CAMINHO\n"
           "  --invalid                   ValidFile responde que o arquivo não é válido\n"
           "  --drop-after K              fecha a conexão no pacote de dados K + 1\n"
           "  --drop-mid-reply            ... depois de mandar metade da resposta\n"
           "  --delay MS                  espera MS milissegundos antes de cada resposta\n"
           "  --help, -h                  mostra este texto\n";
}

// Arguments are read left to right. A repeated scalar option keeps its last value, and map options
// replace only the entry with the same key. --help only sets a flag, so a later unknown or
// malformed option still throws.
ReceptionOptions parseReceptionOptions(const std::vector<std::string>& arguments)
{
    ReceptionOptions options;
    ReceptionScript& script = options.script;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Consumes the next argument by advancing i, so the loop's own ++i lands on the following
        // option. An option given as the last argument has no value and throws.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw OptionError("Falta o valor de " + option);
            return arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--listen") {
            // Only the split and the port number are checked here; the 127.0.0.x rule is enforced
            // when ReceptionServer is constructed.
            const auto [address, port] = pair(value(), ':', option);
            options.address = address;
            options.port = number(port, option);
        } else if (option == "--work-folder") {
            options.workFolder = value();
        } else if (option == "--not-accepting") {
            script.accepting = false;
        } else if (option == "--busy") {
            script.busy = true;
        } else if (option == "--status") {
            const auto [operation, code] = pair(value(), '=', option);
            script.statusByOperation[number(operation, option)] = number(code, option);
        } else if (option == "--default-status") {
            script.defaultStatus = number(value(), option);
        } else if (option == "--block-size") {
            script.blockSize = number(value(), option);
        } else if (option == "--fail") {
            // The value may lack '='. Then at is npos, substr(0, npos) keys the whole string, and
            // the default text and kind stay. For example, "GetFile=boom" sets
            // failures["GetFile"].text to "boom", while "GetFile" keeps "Falha simulada".
            const std::string& call = value();
            const std::size_t at = call.find('=');
            CallFailure failure;
            if (at != std::string::npos)
                failure.text = call.substr(at + 1);
            script.failures[call.substr(0, at)] = failure;
        } else if (option == "--protocol") {
            const std::string& field = value();
            // Uses the first '=', so the text itself may contain '=': "3=a=b" sets element 3 to
            // "a=b".
            const std::size_t at = field.find('=');
            if (at == std::string::npos)
                throw OptionError("Valor inválido para " + option + ": " + field);
            const int index = number(field.substr(0, at), option);
            if (index < 1 || index > 14)
                throw OptionError("Elemento fora de 1..14: " + field);
            script.protocolFields[index] = field.substr(at + 1);
        } else if (option == "--serve") {
            const auto [name, path] = pair(value(), '=', option);
            script.files[name] = fileBytes(path);
        } else if (option == "--rename") {
            const auto [name, renamed] = pair(value(), '=', option);
            script.renames[name] = renamed;
        } else if (option == "--form-status") {
            script.formStatus = number(value(), option);
        } else if (option == "--replicate") {
            script.replication = fileBytes(value());
        } else if (option == "--invalid") {
            script.validFile = false;
        } else if (option == "--drop-after") {
            // Zero closes the connection on the first data packet. A negative number is accepted
            // and means never.
            script.dropAfterPackets = number(value(), option);
        } else if (option == "--drop-mid-reply") {
            script.dropMidReply = true;
        } else if (option == "--delay") {
            script.delay = std::chrono::milliseconds(number(value(), option));
        } else {
            throw OptionError("Opção desconhecida: " + option + " (--help mostra as opções)");
        }
    }
    // Checked after the loop, so the order of the options does not matter. Only the block size is
    // range-checked; zero and negative values are rejected.
    if (script.blockSize < 1)
        throw OptionError("--block-size deve ser positivo");
    return options;
}

} // namespace standins
