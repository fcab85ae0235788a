// The process-wide hooks the GIF reader calls while it decodes: progress and pending events.
#include "gif/GifProgress.h"

namespace gif {

namespace {
TProgressHook progressHook = nullptr;
TPendingEventsHook pendingEventsHook = nullptr;
}

void SetProgressHook(TProgressHook hook)
{
    progressHook = hook;
}

void SetPendingEventsHook(TPendingEventsHook hook)
{
    pendingEventsHook = hook;
}

void ReportProgress(float fraction)
{
    if (progressHook)
        progressHook(fraction);
}

void ProcessPendingEvents()
{
    if (pendingEventsHook)
        pendingEventsHook();
}

} // namespace gif
