// The GIF reader against giflib's DGifSlurp on a large file of several frames that ImageMagick
// draws: four 2000 x 2000 fractal frames.
#include "RatioReporter.h"
#include "gif/GifFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Filled once by makePicture before any benchmark runs, then read by both.
std::string& picture()
{
    static std::string bytes;
    return bytes;
}

// Made once beside the benchmark and kept there: drawing it takes ImageMagick a while.
bool makePicture(const fs::path& path)
{
    // An existing file is reused whatever its contents; only a missing one is drawn.
    if (!fs::exists(path)) {
        QStringList arguments;
        // Each frame gets its own seed, so the four fractals differ.
        for (int frame = 1; frame <= 4; ++frame)
            arguments << "-seed" << QString::number(frame) << "-size" << "2000x2000" << "plasma:fractal";
        // +dither turns dithering off and -colors 256 reduces to at most 256 colours, the most a
        // GIF palette holds.
        arguments << "+dither" << "-colors" << "256" << QString::fromStdString(path.string());
        QProcess convert;
        convert.start("convert", arguments);
        // Waits up to 300000 ms, five minutes, for convert.
        if (!convert.waitForFinished(300000) || convert.exitCode() != 0)
            return false;
    }
    std::ifstream in(path, std::ios::binary);
    picture().assign(std::istreambuf_iterator<char>(in), {});
    return !picture().empty();
}

struct Cursor {
    const std::string* bytes;
    std::size_t at;
};

// giflib's input callback: serves bytes from the cursor in the user data, returning fewer than
// wanted at the end.
int readFromMemory(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* cursor = static_cast<Cursor*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(wanted), cursor->bytes->size() - cursor->at);
    std::memcpy(out, cursor->bytes->data() + cursor->at, n);
    cursor->at += n;
    return static_cast<int>(n);
}

void giflibSlurp(benchmark::State& state)
{
    for (auto _ : state) {
        Cursor cursor{&picture(), 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&cursor, readFromMemory, &error);
        // Exactly four frames are required, as drawn, so a reader that stops early is caught.
        if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 4) {
            state.SkipWithError("giflib could not read the picture");
            if (gif)
                DGifCloseFile(gif, &error);
            return;
        }
        // Touching the last frame's pixels keeps the decode from being dropped as unused.
        benchmark::DoNotOptimize(gif->SavedImages[3].RasterBits);
        DGifCloseFile(gif, &error);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture().size()));
}

void ourReader(benchmark::State& state)
{
    for (auto _ : state) {
        gif::TGifFile file;
        file.LoadFromStream(picture());
        if (file.ImageCount() != 4) {
            state.SkipWithError("the reader did not find four images");
            return;
        }
        benchmark::DoNotOptimize(&file.Image(4));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture().size()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (!makePicture(fs::path(argv[0]).parent_path() / "gif-2000x2000x4.gif")) {
        std::printf("ImageMagick's convert could not draw the picture\n");
        // Returns 0 when the picture cannot be made, so a machine without ImageMagick does not
        // fail the run.
        return 0;
    }
    benchmark::RegisterBenchmark("giflib_DGifSlurp", giflibSlurp)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("gif_reader", ourReader)->Unit(benchmark::kMillisecond);
    bench::initializeInterleaved(&argc, argv, 5);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto giflib = reporter.times.find("giflib_DGifSlurp");
    const auto ours = reporter.times.find("gif_reader");
    if (giflib != reporter.times.end() && ours != reporter.times.end())
        std::printf("ratio: the GIF reader reads a 2000 x 2000 picture of 4 frames at %.2f of DGifSlurp's speed "
                    "(goal >= 1.0)\n", giflib->second / ours->second);
    benchmark::Shutdown();
    return 0;
}
