// The GIF windows as the user sees them: the progress window and the save confirmation, whole
// texts and nothing overlapping, offscreen and under Xvfb with the system's fonts.
#include "gif/GifCanSaveForm.h"
#include "gif/GifProgressForm.h"

#include "LayoutCheck.h"

#include <gtest/gtest.h>

TEST(GifWindowsLayout, ProgressWindowAtMidLoad)
{
    gif::ShowGifProgress(0.5f);
    ASSERT_NE(gif::ProgressForm(), nullptr);
    testsupport::expectSoundLayout(*gif::ProgressForm(), "gif-progress");
    gif::FreeProgressForm();
}

TEST(GifWindowsLayout, SaveConfirmation)
{
    gif::TCanSaveDialog dialog;
    dialog.SetFileName("figura.gif");
    dialog.show();
    testsupport::expectSoundLayout(dialog, "gif-can-save");
}
