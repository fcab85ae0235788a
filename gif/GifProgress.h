// The process-wide hooks the GIF reader calls while it decodes: progress and pending events.
#pragma once

namespace gif {

using TProgressHook = void (*)(float fraction);
using TPendingEventsHook = void (*)();

// Nothing is called until a hook is set; the reader works the same without them.
void SetProgressHook(TProgressHook hook);
void SetPendingEventsHook(TPendingEventsHook hook);

void ReportProgress(float fraction);
void ProcessPendingEvents();

} // namespace gif
