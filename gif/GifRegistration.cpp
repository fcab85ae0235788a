// Start-up and end of the GIF subsystem: the picture format, the progress hook, the save window.
#include "gif/GifRegistration.h"

#include "gif/GifBitmap.h"
#include "gif/GifCanSaveForm.h"
#include "gif/GifProgress.h"
#include "gif/GifProgressForm.h"
#include "platform/Events.h"
#include "platform/PictureFormats.h"

namespace gif {

namespace {
TCanSaveDialog* canSaveDialog = nullptr;
}

void RegisterGifFormat()
{
    platform::RegisterPictureFormat("gif", "GIF-Format", &TGifBitmap::LoadFromStream);
    SetProgressHook(ShowGifProgress);
    SetPendingEventsHook(platform::processPendingEvents);
    if (!canSaveDialog)
        canSaveDialog = new TCanSaveDialog();
}

void UnregisterGifFormat()
{
    platform::UnregisterPictureFormat("gif");
    SetProgressHook(nullptr);
    SetPendingEventsHook(nullptr);
    delete canSaveDialog;
    canSaveDialog = nullptr;
    FreeProgressForm();
}

TCanSaveDialog* CanSaveDialog()
{
    return canSaveDialog;
}

} // namespace gif
