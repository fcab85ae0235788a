// Start-up and end of the GIF subsystem: the picture format, the progress hook, the save window.
#pragma once

namespace gif {

class TCanSaveDialog;

// Registers "gif" ("GIF-Format") with the picture registry, points the reader's progress and
// pending-events hooks at the progress window and the event loop, and creates the hidden
// save-confirmation window. Call once after the QApplication exists.
void RegisterGifFormat();
// Undoes RegisterGifFormat; call before the QApplication goes.
void UnregisterGifFormat();

// The save-confirmation window created at registration; nullptr outside it.
TCanSaveDialog* CanSaveDialog();

// Registration for the life of the object: one, declared right after the QApplication, keeps
// the GIF format in force until the program leaves main() by any road.
class GifFormatRegistration {
public:
    GifFormatRegistration() { RegisterGifFormat(); }
    ~GifFormatRegistration() { UnregisterGifFormat(); }
    GifFormatRegistration(const GifFormatRegistration&) = delete;
    GifFormatRegistration& operator=(const GifFormatRegistration&) = delete;
};

} // namespace gif
