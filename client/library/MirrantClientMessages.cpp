// Filling of the library's message texts.
#include "client/library/MirrantClientMessages.h"

namespace client::messages {

std::string fill(std::string_view format, std::initializer_list<std::string_view> args)
{
    std::string text;
    auto next = args.begin();
    std::size_t from = 0;
    // Scans format, never the built text, so an argument's own "%s" stays; leftover places survive
    // the tail copy: "d%s. %s." with {"o Tirn"} gives "do Tirn. %s."
    for (std::size_t at = format.find("%s"); at != std::string_view::npos && next != args.end();
         at = format.find("%s", from)) {
        text.append(format.substr(from, at - from));
        text.append(*next++);
        from = at + 2;
    }
    text.append(format.substr(from));
    return text;
}

} // namespace client::messages
