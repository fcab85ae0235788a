// The watched thread records its own return addresses in a signal handler; addr2line names them.
#include "ThreadStack.h"

#include "ShellRun.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <pthread.h>
#include <sstream>
#include <thread>

namespace testsupport {

namespace {

constexpr int MaxFrames = 64;

pthread_t watched;
void* frames[MaxFrames];
std::atomic<int> frameCount{-1};

int stackSignal()
{
    return SIGRTMIN + 5;
}

void recordStack(int)
{
    frameCount.store(backtrace(frames, MaxFrames), std::memory_order_release);
}

struct Place {
    std::string module;
    std::uintptr_t offset = 0;
};

// A return address points after its call: one byte back lies within the call.
Place placeOf(void* frame)
{
    const auto address = reinterpret_cast<std::uintptr_t>(frame) - 1;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_fname)
        return {"?", address};
    return {info.dli_fname, address - reinterpret_cast<std::uintptr_t>(info.dli_fbase)};
}

bool isSignalDelivery(const std::string& line)
{
    return line.rfind("__", 0) == 0 || line.find("libc.so") != std::string::npos
        || line.find("SignalHandler") != std::string::npos || line.find("PendingSignals") != std::string::npos;
}

// The lines a command writes on its standard output; what it says on standard error is left out.
std::vector<std::string> linesOf(const std::string& command)
{
    std::vector<std::string> lines;
    std::istringstream output(runShell("(" + command + ") 2>/dev/null").output);
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    return lines;
}

// The standard library's string under the name code uses for it.
std::string shortened(std::string line)
{
    const std::string longName = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
    for (std::size_t at; (at = line.find(longName)) != std::string::npos;)
        line.replace(at, longName.size(), "std::string");
    return line;
}

// Function and line of each place, from the debugging information of its module; one addr2line
// per module.
std::vector<std::string> named(const std::vector<Place>& places)
{
    std::map<std::string, std::vector<std::size_t>> byModule;
    for (std::size_t i = 0; i < places.size(); ++i)
        byModule[places[i].module].push_back(i);
    std::vector<std::string> lines(places.size());
    for (const auto& [module, indexes] : byModule) {
        std::ostringstream command;
        // In the "C" locale, so a report reads alike whatever locale the case pinned.
        command << "LC_ALL=C addr2line -C -f -p -e '" << module << "'";
        for (std::size_t i : indexes)
            command << " 0x" << std::hex << places[i].offset;
        const std::vector<std::string> names = module == "?" ? std::vector<std::string>{} : linesOf(command.str());
        for (std::size_t n = 0; n < indexes.size(); ++n) {
            const bool known = n < names.size() && names[n].rfind("??", 0) != 0;
            std::ostringstream raw;
            raw << module << "+0x" << std::hex << places[indexes[n]].offset;
            lines[indexes[n]] = known ? shortened(names[n]) : raw.str();
        }
    }
    return lines;
}

// The calls between the handler (with the signal's own frames: its trampoline, a sanitizer's
// delivery) and the test framework's runner.
std::vector<std::string> withoutHandlerAndRunner(const std::vector<std::string>& lines)
{
    auto from = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("recordStack") != std::string::npos;
    });
    from = from == lines.end() ? lines.begin() : from + 1;
    while (from != lines.end() && isSignalDelivery(*from))
        ++from;
    const auto to = std::find_if(from, lines.end(), [](const std::string& line) {
        return line.rfind("testing::", 0) == 0 || line.find(" testing::") != std::string::npos;
    });
    return {from, to};
}

} // namespace

void ThreadStack::WatchThisThread()
{
    watched = pthread_self();
    // The first backtrace loads the unwinder, which a signal handler must not do.
    void* warm[1];
    backtrace(warm, 1);
    struct sigaction action {};
    action.sa_handler = recordStack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(stackSignal(), &action, nullptr);
}

std::vector<std::string> ThreadStack::Read(std::chrono::milliseconds wait)
{
    frameCount.store(-1);
    if (pthread_kill(watched, stackSignal()) != 0)
        return {};
    const auto until = std::chrono::steady_clock::now() + wait;
    while (frameCount.load(std::memory_order_acquire) < 0) {
        if (std::chrono::steady_clock::now() > until)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<Place> places;
    for (int i = 0; i < frameCount.load(); ++i)
        places.push_back(placeOf(frames[i]));
    return withoutHandlerAndRunner(named(places));
}

} // namespace testsupport
