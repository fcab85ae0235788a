// The block loops of both transfer roads: a file goes up or comes down in packets of the server's size.
#include "client/window/TransferBlocks.h"

#include "client/transport/TransportErrors.h"

#include <filesystem>
#include <fstream>

namespace client {

namespace {

using platform::Variant;

// Runs an optional hook; an empty std::function is skipped instead of being called, so callers may
// leave any hook unset.
void notify(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

void progress(const BlockHooks& hooks, std::int64_t bytes)
{
    if (hooks.progress)
        hooks.progress(bytes);
}

// A road without a cancel hook is never cancelled.
bool cancelled(const BlockHooks& hooks)
{
    return hooks.cancelled && hooks.cancelled();
}

// A name the server gives must stay inside the download folder.
bool plainFileName(const std::string& name)
{
    // The three-character string includes the NUL, so an embedded NUL also rejects the name. For
    // example, "report.txt" passes, while "a/b.txt", "..\x" and ".." fail.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The block comes back from every packet as the server left it: the next read needs it to be
// a byte array 1..size again. Only a server that changed it costs a new array.
void keepBlockShape(Variant& block, std::int32_t size)
{
    if (block.type() == (platform::varByte | platform::varArray) && block.lowBound() == 1
        && block.bytes().size() == static_cast<std::size_t>(size))
        return;
    block = Variant::array(1, size, platform::varByte);
}

// Removes a file in the way of the download, read-only or not; false when it stays.
bool clearTarget(const std::filesystem::path& target)
{
    std::error_code error;
    // symlink_status counts a dangling link as present, so it is removed rather than followed.
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error)))
        return true;
    // is_directory follows links, so a directory (or a link to one) is left alone and the download
    // fails.
    if (std::filesystem::is_directory(target, error))
        return false;
    // Adding owner write lifts a read-only flag. The error of this step is overwritten, and only
    // the removal decides the result.
    std::filesystem::permissions(target, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, error);
    return std::filesystem::remove(target, error) && !error;
}

} // namespace

std::int32_t UsableBlockSize(const Variant& blockSize)
{
    try {
        // toInt32 may throw for a value that is not a number, and every exception maps to 0. For
        // example, 4096 gives 4096, while 0 or MaxBlockSize + 1 give 0.
        const std::int32_t size = blockSize.toInt32();
        return size >= 1 && size <= MaxBlockSize ? size : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

BlockOutcome SendFileBlocks(MirrantServer& server, const std::string& path, const Variant& blockSize,
                            const BlockHooks& hooks)
{
    try {
        // The server is told only the bare file name, never the local folder. A transport failure
        // here returns before the file is opened.
        server.SendFile(std::filesystem::path(path).filename().string());
    } catch (const ETransportError&) {
        return {1, reasons::StartFailed};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw EFileOpenError("Cannot open file " + path);
    const std::int32_t size = UsableBlockSize(blockSize);
    // The size check comes after the announcement and the open, so a bad size still returns 1
    // without the started hook.
    if (size == 0)
        return {1, reasons::NoMemoryToSend};
    Variant block;
    notify(hooks.started);
    std::int64_t sent = 0;
    std::int32_t count = 0;
    do {
        keepBlockShape(block, size);
        file.read(reinterpret_cast<char*>(block.bytes().data()), size);
        // gcount is the number of bytes actually read, and only the last read of the file falls
        // short of size.
        count = static_cast<std::int32_t>(file.gcount());
        if (count < 1)
            break;
        // Tells the server how many bytes of the size-long array hold data.
        Variant used(count);
        try {
            server.SendDataPacket(block, used);
        } catch (const ETransportError&) {
            return {1, reasons::SendingFailed};
        }
        sent += count;
        progress(hooks, sent);
    } while (count >= size && !cancelled(hooks));
    // A cancel seen after the last packet still reports 2.
    if (cancelled(hooks))
        return {2, {}};
    return {};
}

BlockOutcome ReceiveFileBlocks(MirrantServer& server, ReceiveRequest& request, const Variant& blockSize,
                               const BlockHooks& hooks)
{
    try {
        // GetFile may rewrite fileName and clientInfo through the request, and its return value is
        // the announced size.
        request.fileSize = server.GetFile(request.fileName, request.clientInfo);
    } catch (const ETransportError&) {
        return {1, reasons::StartFailed};
    }
    if (request.fileSize == 0)
        return {7, {}};
    if (request.fileSize < 0 || !plainFileName(request.fileName.toText()))
        return {1, reasons::StartFailed};
    if (hooks.total)
        hooks.total(request.fileSize);
    const std::filesystem::path target = std::filesystem::path(request.folder) / request.fileName.toText();
    // Code 1 with an empty reason shows no message.
    if (!clearTarget(target))
        return {1, {}};
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file)
        return {1, {}};
    BlockOutcome outcome;
    const std::int32_t size = UsableBlockSize(blockSize);
    // With size 0 the file is already created empty, and outcome 1 makes the end of the function
    // remove it.
    if (size == 0)
        outcome = {1, reasons::NoMemoryToReceive};
    else
        notify(hooks.started);
    Variant block = Variant::byteArray(1, {});
    std::int64_t received = 0;
    bool finished = size == 0;
    while (!finished && !cancelled(hooks)) {
        std::int32_t count = 0;
        try {
            count = server.GetDataPacket(block);
        } catch (const ETransportError&) {
            outcome = {1, reasons::ReceivingFailed};
            break;
        }
        if (count < 1)
            break;
        // A count above the array length would read past the received bytes.
        if (block.type() != (platform::varByte | platform::varArray)
            || static_cast<std::size_t>(count) > block.bytes().size()) {
            outcome = {1, reasons::ReceivingFailed};
            break;
        }
        if (!file.write(reinterpret_cast<const char*>(block.bytes().data()), count)) {
            outcome = {1, reasons::SavingFailed};
            break;
        }
        received += count;
        progress(hooks, received);
        // Ends like the upload: 10000 bytes at size 4096 arrive as 4096, 4096 and 1808. An exact
        // multiple ends on a packet of 0.
        finished = count < size;
    }
    // A cancel is recorded only when nothing failed first.
    if (outcome.code == 0 && cancelled(hooks))
        outcome = {2, {}};
    file.close();
    // close flushes the buffered data, so a failure here means the data did not reach the disk.
    if (outcome.code == 0 && file.fail())
        outcome = {1, reasons::SavingFailed};
    // Only codes 1 and 2 reach this point with a partial file; a completed download keeps its
    // file.
    if (outcome.code == 1 || outcome.code == 2) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
    }
    return outcome;
}

} // namespace client
