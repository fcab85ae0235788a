// Command-line options of the reception-server program, turned into an address and a script.
#include "ReceptionOptions.h"

#include <fstream>
#include <iterator>

namespace standins {

namespace {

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

std::pair<std::string, std::string> pair(const std::string& text, char separator, const std::string& option)
{
    const std::size_t at = text.rfind(separator);
    if (at == std::string::npos || at == 0)
        throw OptionError("Valor inválido para " + option + ": " + text);
    return {text.substr(0, at), text.substr(at + 1)};
}

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw OptionError("Arquivo não encontrado: " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

ReceptionOptions parseReceptionOptions(const std::vector<std::string>& arguments)
{
    ReceptionOptions options;
    ReceptionScript& script = options.script;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw OptionError("Falta o valor de " + option);
            return arguments[++i];
        };
        if (option == "--listen") {
            const auto [address, port] = pair(value(), ':', option);
            options.address = address;
            options.port = number(port, option);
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
            const std::string& call = value();
            const std::size_t at = call.find('=');
            CallFailure failure;
            if (at != std::string::npos)
                failure.text = call.substr(at + 1);
            script.failures[call.substr(0, at)] = failure;
        } else if (option == "--protocol") {
            const std::string& field = value();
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
            script.dropAfterPackets = number(value(), option);
        } else if (option == "--drop-mid-reply") {
            script.dropMidReply = true;
        } else if (option == "--delay") {
            script.delay = std::chrono::milliseconds(number(value(), option));
        } else {
            throw OptionError("Opção desconhecida: " + option);
        }
    }
    if (script.blockSize < 1)
        throw OptionError("--block-size deve ser positivo");
    return options;
}

} // namespace standins
