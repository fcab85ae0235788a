// Independent checks of the LH5 and LZHUF coders: Debian's lhasa extracts what we write, and
// we decode the -lh5- streams that Debian's jlha wrote.
#include "CodecTestSupport.h"

#include "TestFolder.h"
#include "compression/CompressionErrors.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <gtest/gtest.h>

using namespace codectest;

namespace {

// Extracts archive into folder with lhasa's command-line tool; returns its exit code.
int lhasaExtract(const std::filesystem::path& archive, const std::filesystem::path& folder)
{
    // The option word ends with the target folder, so the entry is extracted there rather than
    // into the working directory.
    QProcess lha;
    lha.start("lha", {QString::fromStdString("xqfw=" + folder.string()), QString::fromStdString(archive.string())});
    // A hung tool is killed after a minute and reported as -1, as are a crash and a failure to
    // start, so the ASSERT below stops the test instead of blocking it.
    if (!lha.waitForFinished(60000)) {
        lha.kill();
        lha.waitForFinished(5000);
        return -1;
    }
    return lha.exitStatus() == QProcess::NormalExit ? lha.exitCode() : -1;
}

struct Sample {
    std::string name;
    std::string data;
};

// Six data kinds at five sizes each give 30 samples, from one byte up to more than one 16 KiB
// boundary.
std::vector<Sample> samples()
{
    std::vector<Sample> out;
    for (const DataKind& kind : dataKinds())
        for (std::size_t size : {1u, 257u, 8193u, 16385u, 200000u})
            out.push_back({std::string(kind.name) + "-" + std::to_string(size), kind.make(size)});
    return out;
}

class LhasaExtracts : public testing::TestWithParam<std::pair<int, const char*>> {};

// Each sample is coded by our engine, wrapped as a level-0 archive with the LHA method name,
// extracted by the external tool, and compared byte for byte.
TEST_P(LhasaExtracts, WhatWeWrite)
{
    const auto [method, lhaMethod] = GetParam();
    testsupport::TestFolder folder;
    int checked = 0;
    for (const Sample& sample : samples()) {
        Coded coded;
        try {
            coded = encode(method, sample.data);
        } catch (const compression::EUnableToCompress&) {
            continue; // the archive would store it
        }
        const std::string name = sample.name + ".bin";
        const auto archive = folder.write(sample.name + ".lzh", lhaLevel0(lhaMethod, name, coded.bytes, sample.data));
        const auto out = folder / ("out-" + sample.name);
        std::filesystem::create_directories(out);
        // ASSERT ends the test at the first archive the tool rejects, since reading its output
        // would be meaningless.
        ASSERT_EQ(lhasaExtract(archive, out), 0) << sample.name;
        EXPECT_EQ(testsupport::readFile(out / name), sample.data) << sample.name;
        ++checked;
    }
    // Samples the coder refuses are skipped, so at least half of the 30 must actually reach the
    // external tool.
    EXPECT_GE(checked, 15);
}

// Pairs the engine's method number with the LHA method string written into the header, and names
// each instance by it.
INSTANTIATE_TEST_SUITE_P(Methods, LhasaExtracts,
                         testing::Values(std::make_pair(4, "-lh5-"), std::make_pair(2, "-lh1-")),
                         [](const auto& info) { return info.param.first == 4 ? "Lh5" : "Lzhuf"; });

TEST(JlhaStreams, DecodeToTheOriginalBytes)
{
    // Each .lh5 file holds a bare coded stream with no archive header, paired with a .bin file of
    // the same stem holding the expected bytes.
    const std::filesystem::path assets = COMPRESSION_ASSETS "/jlha";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets)) {
        if (entry.path().extension() != ".lh5")
            continue;
        auto original = entry.path();
        original.replace_extension(".bin");
        const std::string data = testsupport::readFile(original);
        const std::string coded = testsupport::readFile(entry.path());
        std::int32_t sum = 0;
        EXPECT_EQ(decode(4, coded, static_cast<std::int32_t>(data.size()), &sum), data) << entry.path();
        EXPECT_EQ(static_cast<std::uint32_t>(sum), byteSum(data));
        ++checked;
    }
    // An asset folder with no .lh5 files fails here.
    EXPECT_GE(checked, 7);
}

} // namespace
