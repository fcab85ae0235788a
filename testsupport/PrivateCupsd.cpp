// A private cupsd with a capture queue: its configuration, backend and filter written into a test folder.
#include "PrivateCupsd.h"

#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <sstream>

namespace testsupport {

namespace {

// The backend cupsd runs for every queue whose device URI starts with capture:. It writes into the
// folder after that prefix, which deviceUri supplies, and $1 is the job id. The argument list goes
// first to a .args.part file and is renamed to .args only after the data is written, so
// capturedJobs, which reads only .args files, never sees a job half done. Each call appends its
// data and its argument count, so a job of several documents leaves one data file and one line per
// call.
const char* const CaptureBackend = R"(#!/bin/sh
# Without arguments a backend lists devices: there are none to find.
[ $# -eq 0 ] && exit 0
out="${DEVICE_URI#capture:}"
printf '%s\n' "$@" > "$out/job-$1.args.part"
# The documents of a job of several come through filters on standard input, one after another.
if [ $# -ge 6 ] && [ ! -p /dev/stdin ]; then cat "$6" >> "$out/job-$1.data"; else cat >> "$out/job-$1.data"; fi
echo "$#" >> "$out/job-$1.calls"
mv "$out/job-$1.args.part" "$out/job-$1.args"
)";

// The filter a queue runs on each document of a job of several; here it passes the bytes on as they are.
const char* const PassFilter = R"(#!/bin/sh
if [ $# -ge 6 ]; then exec cat "$6"; else exec cat; fi
)";

// Builds a PPD for `driver`: PageSize and PageRegion list the same papers with the same default.
// For a paper named A4 of 595 by 842 points, each gets the line *PageSize A4: "<</PageSize[595
// 842]>>setpagedevice".
std::string ppdOf(const TestDriver& driver)
{
    std::ostringstream ppd;
    ppd << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"TIRNTEST.PPD\"\n*Manufacturer: \"Tirn\"\n"
           "*Product: \"(Test Printer)\"\n*ModelName: \"Tirn Test Printer\"\n*ShortNickName: \"Tirn Test Printer\"\n"
           "*NickName: \"Tirn Test Printer\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
           "*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
           "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
           // The test's server has no filters of the system: the queue takes PDF as it comes.
           "*cupsFilter2: \"application/pdf application/pdf 0 -\"\n";
    for (const char* option : {"PageSize", "PageRegion"}) {
        ppd << "*OpenUI *" << option << ": PickOne\n*OrderDependency: 10 AnySetup *" << option << "\n*Default"
            << option << ": " << driver.defaultPaper << "\n";
        for (const DriverPaper& paper : driver.papers)
            ppd << "*" << option << " " << paper.name << ": \"<</PageSize[" << paper.width << " " << paper.height
                << "]>>setpagedevice\"\n";
        ppd << "*CloseUI: *" << option << "\n";
    }
    // The imageable area is the whole sheet, 0 0 width height, so the test's papers have no
    // margins.
    ppd << "*DefaultImageableArea: " << driver.defaultPaper << "\n*DefaultPaperDimension: " << driver.defaultPaper
        << "\n";
    for (const DriverPaper& paper : driver.papers)
        ppd << "*ImageableArea " << paper.name << ": \"0 0 " << paper.width << " " << paper.height
            << "\"\n*PaperDimension " << paper.name << ": \"" << paper.width << " " << paper.height << "\"\n";
    // The InputSlot group is written only when the driver has sources, so a driver without any has
    // no such option to mark.
    if (!driver.sources.empty()) {
        ppd << "*OpenUI *InputSlot/Media Source: PickOne\n*OrderDependency: 20 AnySetup *InputSlot\n"
               "*DefaultInputSlot: "
            << driver.defaultSource << "\n";
        for (const std::string& source : driver.sources)
            ppd << "*InputSlot " << source << ": \"\"\n";
        ppd << "*CloseUI: *InputSlot\n";
    }
    // Duplex is offered only when the driver names a default for it; the three choices are then
    // always the same.
    if (!driver.defaultDuplex.empty())
        ppd << "*OpenUI *Duplex/2-Sided Printing: PickOne\n*OrderDependency: 30 AnySetup *Duplex\n*DefaultDuplex: "
            << driver.defaultDuplex
            << "\n*Duplex None/Off: \"\"\n*Duplex DuplexNoTumble/Long Edge: \"\"\n*Duplex DuplexTumble/Short Edge: \"\"\n"
               "*CloseUI: *Duplex\n";
    ppd << "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
    return ppd.str();
}

} // namespace

// True when cupsd is found in either of the two sbin folders.
bool PrivateCupsd::Installed()
{
    return !QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/local/sbin"}).isEmpty();
}

// Lays out a whole server root in the test's folder, writes the backend, filter, configuration,
// queues and PPDs, then starts cupsd. It does not wait for the server to answer; waitUntilServing
// does that.
PrivateCupsd::PrivateCupsd(const CupsQueues& queues)
{
    const QString root = QString::fromStdString(folder.path().string());
    for (const char* sub : {"root/ppd", "bin/backend", "bin/filter", "spool", "cache", "state", "log", "tmp", "out"})
        QDir().mkpath(root + "/" + sub);
    // ServerBin points into the test's folder, so cupsd's daemon helpers are reached through a
    // link to the system's own.
    QFile::link("/usr/lib/cups/daemon", root + "/bin/daemon");
    // The server starts again in the environment it first had, not in one a client was pinned in since.
    daemon.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    write("bin/backend/capture", CaptureBackend);
    // Owner-only permissions make cupsd run the backend as root, who may write the capture folder.
    QFile::setPermissions(root + "/bin/backend/capture", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Filters run as the unprivileged user, who must reach them through the test's folder.
    QFile::setPermissions(root, QFile::permissions(root) | QFile::ExeOther | QFile::ExeGroup);
    write("bin/filter/gziptoany", PassFilter);
    // Unlike the backend, the filter is readable and executable by group and others, since it runs
    // as the unprivileged user.
    QFile::setPermissions(root + "/bin/filter/gziptoany", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                               | QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther);
    // Every place cupsd writes (spool, cache, state, logs, temporary files, printcap) lies in the
    // test's folder; only DataDir stays the system's.
    write("cups-files.conf", "ServerRoot " + root + "/root\nServerBin " + root + "/bin\nDataDir /usr/share/cups\n"
              "RequestRoot " + root + "/spool\nCacheDir " + root + "/cache\nStateDir " + root + "/state\n"
              "TempDir " + root + "/tmp\nAccessLog " + root + "/log/access_log\nErrorLog " + root
              + "/log/error_log\nPageLog " + root + "/log/page_log\nPrintcap " + root
              + "/printcap\nSandboxing Relaxed\n");
    // The server listens on a Unix socket in the test's folder and asks no one to log in.
    write("cupsd.conf", "Listen " + socket() + "\nLogLevel debug\nWebInterface No\nBrowsing No\n"
                        "DefaultAuthType None\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
    // The capture queue always comes first, followed by the others; whichever name equals
    // defaultQueue is written as the DefaultPrinter section.
    std::vector<std::string> names{"capture"};
    names.insert(names.end(), queues.others.begin(), queues.others.end());
    std::string printers;
    for (const std::string& name : names) {
        const char* section = name == queues.defaultQueue ? "DefaultPrinter" : "Printer";
        // The backend writes into this folder and does not make it, so it must exist before any
        // job reaches the queue.
        std::filesystem::create_directories(captureFolder(name));
        printers += "<" + std::string(section) + " " + name + ">\nInfo " + name + "\nDeviceURI " + deviceUri(name)
            + "\nState Idle\nAccepting Yes\n</" + section + ">\n";
    }
    write("root/printers.conf", QString::fromStdString(printers));
    // cupsd takes a queue's driver from the PPD named after it.
    for (const auto& [name, driver] : queues.drivers)
        write(QString::fromStdString("root/ppd/" + name + ".ppd"), QString::fromStdString(ppdOf(driver)));
    start();
}

PrivateCupsd::~PrivateCupsd()
{
    stop();
}

// Runs cupsd in the foreground with both configuration files; `started` records only whether the
// process launched within ten seconds.
void PrivateCupsd::start()
{
    const QString root = QString::fromStdString(folder.path().string());
    daemon.start("cupsd", {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
    started = daemon.waitForStarted(10000);
}

// Asks cupsd to stop and kills it after ten seconds if it has not, then waits up to five more for
// it to go.
void PrivateCupsd::stop()
{
    daemon.terminate();
    if (!daemon.waitForFinished(10000))
        daemon.kill();
    daemon.waitForFinished(5000);
}

// True only when the restarted server answers a request about the capture queue again.
bool PrivateCupsd::restart()
{
    stop();
    start();
    ready = waitUntilServing();
    return ready;
}

QString PrivateCupsd::socket() const
{
    return QString::fromStdString((folder / "cups.sock").string());
}

std::string PrivateCupsd::deviceUri(const std::string& queue) const
{
    return "capture:" + captureFolder(queue).string();
}

std::filesystem::path PrivateCupsd::captureFolder(const std::string& queue) const
{
    // The capture queue writes into out(), every other queue into a folder of its own: a queue
    // named draft gets out-draft, and its device URI is capture: followed by that path.
    return queue == "capture" ? out() : folder / ("out-" + queue);
}

void PrivateCupsd::pinClient() const
{
    PinClient(socket(), folder.path());
}

// Points every libcups client in this process at `socket`. CUPS_SERVERROOT and HOME lead to empty
// folders, so no lpoptions of the machine or the user apply, and unsetting LPDEST and PRINTER
// leaves the default queue to the server.
void PrivateCupsd::PinClient(const QString& socket, const std::filesystem::path& folder)
{
    const std::filesystem::path client = folder / "client";
    const std::filesystem::path home = folder / "home";
    std::filesystem::create_directories(client);
    std::filesystem::create_directories(home);
    qputenv("CUPS_SERVER", socket.toUtf8());
    // The client's configuration folder holds the machine's lpoptions; this one holds none.
    qputenv("CUPS_SERVERROOT", QByteArray::fromStdString(client.string()));
    qputenv("HOME", QByteArray::fromStdString(home.string()));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
}

// The socket file appears when cupsd binds it, before it listens and serves: it is ready when it
// answers a request about the queue.
bool PrivateCupsd::waitUntilServing(std::chrono::milliseconds deadline) const
{
    // Each try connects with a one-second timeout; the server counts as serving once it names the
    // capture queue. A server that never started is never waited for.
    const QByteArray path = socket().toUtf8();
    const auto answers = [&path] {
        http_t* http = httpConnect2(path.constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (!http)
            return false;
        cups_dest_t* queue = cupsGetNamedDest(http, "capture", nullptr);
        if (queue)
            cupsFreeDests(1, queue);
        httpClose(http);
        return queue != nullptr;
    };
    return started && waitUntil(answers, deadline);
}

// Lists every job the server knows, completed ones included, sorted by id; the flag is true for a
// job stopped or in any later state. Empty when the server cannot be reached.
std::vector<SubmittedJob> PrivateCupsd::submittedJobs() const
{
    std::vector<SubmittedJob> submitted;
    const QByteArray path = socket().toUtf8();
    http_t* http = httpConnect2(path.constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http)
        return submitted;
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i)
        submitted.push_back({jobs[i].id, jobs[i].dest ? jobs[i].dest : "", jobs[i].state >= IPP_JSTATE_STOPPED});
    cupsFreeJobs(count, jobs);
    httpClose(http);
    std::sort(submitted.begin(), submitted.end(), [](const SubmittedJob& a, const SubmittedJob& b) { return a.id < b.id; });
    return submitted;
}

// Only finished .args files count, and a file of fewer than five arguments is skipped. The jobs
// come in the order the directory lists them, which is not sorted.
std::vector<CapturedJob> PrivateCupsd::capturedJobs(const std::string& queue) const
{
    std::vector<CapturedJob> jobs;
    for (const auto& entry : std::filesystem::directory_iterator(captureFolder(queue))) {
        if (entry.path().extension() != ".args")
            continue;
        CapturedJob job;
        std::istringstream lines(readFile(entry.path()));
        for (std::string line; std::getline(lines, line);)
            job.arguments.push_back(line);
        job.data = std::filesystem::path(entry.path()).replace_extension(".data");
        if (job.arguments.size() >= 5)
            jobs.push_back(std::move(job));
    }
    return jobs;
}

// Asks the queue for its printer-strings-uri and fetches that resource into a temporary file. It
// returns the HTTP status of the fetch, or 0 when there is no connection, no such attribute, a URI
// that will not split, or a temporary file that will not open.
int PrivateCupsd::stringsFileStatus(const std::string& queue) const
{
    const QByteArray path = socket().toUtf8();
    http_t* http = httpConnect2(path.constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http)
        return 0;
    char printerUri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, printerUri, sizeof printerUri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-strings-uri");
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_attribute_t* attr = ippFindAttribute(response, "printer-strings-uri", IPP_TAG_URI);
    int status = 0;
    // Read into a file of the test's own: a failed fetch of libcups removes the file it was given.
    QTemporaryFile answer(QString::fromStdString((folder / "strings.XXXXXX").string()));
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (attr && ippGetString(attr, 0, nullptr)
        && httpSeparateURI(HTTP_URI_CODING_ALL, ippGetString(attr, 0, nullptr), scheme, sizeof scheme, user,
                           sizeof user, host, sizeof host, &port, resource, sizeof resource)
            >= HTTP_URI_STATUS_OK)
        status = answer.open() ? cupsGetFd(http, resource, answer.handle()) : 0;
    ippDelete(response);
    httpClose(http);
    return status;
}

// Every option starts as "no PPD", which stays when the queue's PPD will not open. Otherwise the
// PPD's defaults are marked, then the job's options parsed from `jobOptions`, so an option the job
// leaves alone reports its default and one with nothing marked reports "none".
std::map<std::string, std::string> PrivateCupsd::markedChoices(const std::string& queue, const std::string& jobOptions,
                                                               const std::vector<std::string>& options) const
{
    std::map<std::string, std::string> marked;
    for (const std::string& option : options)
        marked[option] = "no PPD";
    // The PPD calls are what a driver's filter still runs, deprecated as they are.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ppd_file_t* ppd = ppdOpenFile((folder / "root" / "ppd" / (queue + ".ppd")).c_str());
    if (!ppd)
        return marked;
    cups_option_t* list = nullptr;
    const int count = cupsParseOptions(jobOptions.c_str(), 0, &list);
    ppdMarkDefaults(ppd);
    cupsMarkOptions(ppd, count, list);
    for (const std::string& option : options) {
        const ppd_choice_t* choice = ppdFindMarkedChoice(ppd, option.c_str());
        marked[option] = choice ? choice->choice : "none";
    }
    cupsFreeOptions(count, list);
    ppdClose(ppd);
#pragma GCC diagnostic pop
    return marked;
}

// `name` is relative to the test's folder.
void PrivateCupsd::write(const QString& name, const QString& text) const
{
    folder.write(name.toStdString(), text.toStdString());
}

} // namespace testsupport
