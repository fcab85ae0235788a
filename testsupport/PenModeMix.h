// The sixteen pen modes worked out by hand: the colour a pen leaves on a page of another colour.
#pragma once

#include <cstdint>
#include <functional>

namespace testsupport {

// Mode n in the order the canvas numbers them (black, white, the page, the page inverted, the
// pen, ...), on 24-bit colour values.
inline std::uint32_t penModeMix(int mode, std::uint32_t pen, std::uint32_t page)
{
    using Mix = std::function<std::uint32_t(std::uint32_t, std::uint32_t)>;
    static const Mix modes[] = {
        [](auto, auto) { return 0x000000u; },      [](auto, auto) { return 0xFFFFFFu; },
        [](auto, auto d) { return d; },            [](auto, auto d) { return ~d; },
        [](auto p, auto) { return p; },            [](auto p, auto) { return ~p; },
        [](auto p, auto d) { return p | ~d; },     [](auto p, auto d) { return p & ~d; },
        [](auto p, auto d) { return ~p | d; },     [](auto p, auto d) { return ~p & d; },
        [](auto p, auto d) { return p | d; },      [](auto p, auto d) { return ~(p | d); },
        [](auto p, auto d) { return p & d; },      [](auto p, auto d) { return ~(p & d); },
        [](auto p, auto d) { return p ^ d; },      [](auto p, auto d) { return ~(p ^ d); },
    };
    return modes[mode](pen, page) & 0xFFFFFF;
}

} // namespace testsupport
