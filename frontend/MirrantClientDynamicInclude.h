// Loads MirrantClient.so from the program folder and binds its thirteen exports in order.
#pragma once

#include "client/library/MirrantClientBinding.h"

#include <optional>
#include <string>

namespace frontend {

using client::MirrantClientExports;

// Lives from before the main window until after it is gone; frees the library on destruction.
class MirrantClientDynamicInclude {
public:
    static constexpr const char* kLibraryFile = "MirrantClient.so";

    // `exeFolder` ends in "/"; the library is looked for there and nowhere else.
    explicit MirrantClientDynamicInclude(std::string exeFolder);
    ~MirrantClientDynamicInclude();
    MirrantClientDynamicInclude(const MirrantClientDynamicInclude&) = delete;
    MirrantClientDynamicInclude& operator=(const MirrantClientDynamicInclude&) = delete;

    // The text to show when the library cannot be used (missing, or an export absent);
    // nothing when it is loaded and complete.
    std::optional<std::string> CheckMirrantClientLibrary() const;

    bool usable() const { return loaded_ && complete_; }
    const MirrantClientExports& exports() const { return exports_; }

private:
    void LoadMirrantClientLibrary();
    bool BindMirrantClientExports();

    std::string exeFolder_;
    void* handle_ = nullptr;
    bool loaded_ = true;
    bool complete_ = true;
    MirrantClientExports exports_;
};

} // namespace frontend
