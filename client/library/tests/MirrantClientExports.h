// The thirteen exports of MirrantClient.so bound by name, as a host program binds them.
#pragma once

#include "client/library/MirrantClientBinding.h"

#include "TestFolder.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace mirranttest {

using Exports = client::MirrantClientExports;

// The built library, beside the other programs of the build.
inline std::string libraryPath()
{
    const char* bin = std::getenv("TIRN_BIN_DIR");
    return std::string(bin ? bin : ".") + "/MirrantClient.so";
}

// Binds every export with the lookup given (a dlsym-like function); false when one is missing.
template <typename Lookup>
bool bind(Exports& e, Lookup lookup)
{
    return client::BindMirrantClientExports(e, [&](const char* name) { return lookup(std::string(name)); });
}

// A short string built by hand: length byte, then the bytes.
struct Short {
    unsigned char bytes[256] = {};
    explicit Short(const std::string& text)
    {
        bytes[0] = static_cast<unsigned char>(text.size());
        for (std::size_t i = 0; i < text.size() && i < 255; ++i)
            bytes[i + 1] = static_cast<unsigned char>(text[i]);
    }
    operator const unsigned char*() const { return bytes; }
};

inline MirrantVariant textVariant(const char* text)
{
    MirrantVariant v{};
    v.type = MIRRANT_VT_TEXT;
    v.value.text = text;
    return v;
}

inline MirrantVariant arrayVariant(int low, const std::vector<MirrantVariant>& items)
{
    MirrantVariant v{};
    v.type = MIRRANT_VT_ARRAY | MIRRANT_VT_VARIANT;
    v.value.array = {low, low + static_cast<int>(items.size()) - 1, items.data()};
    return v;
}

// A test of the loaded library: every export bound once per test program, and for each test
// no server and no server list unless the test sets one.
class LoadedLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        library = platform::loadLibrary(libraryPath());
        ASSERT_NE(library, nullptr) << libraryPath();
        ASSERT_TRUE(bind(mc, [](const std::string& name) { return platform::procedureAddress(library, name); }));
    }

    void SetUp() override
    {
        mc.DefineComServer(Short(""), 0, 0);
        mc.DefineComCfgFile(Short((folder.path() / "ravlink-Tirn.cfg").string()));
    }

    static inline platform::LibraryHandle library = nullptr;
    static inline Exports mc;
    testsupport::TestFolder folder;
};

} // namespace mirranttest
