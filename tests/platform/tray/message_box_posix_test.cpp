/*
 * Shows one message box with standard error captured, then checks both traces of the call. The
 * line on stderr has the text's line break written as a backslash and an n, so it stays one line,
 * while the recorded call keeps the text as given.
 */
#include "platform/tray/message_box.h"

#include <gtest/gtest.h>

namespace tolvarin::platform {

using namespace platform;

TEST(MessageBox, RecordsTheCallAndWritesOneLine) {
    message_box_record::clear();
    const MessageBoxStyle warning =
        MessageBoxStyle::IconWarning | MessageBoxStyle::SetForeground | MessageBoxStyle::Topmost;
    testing::internal::CaptureStderr();
    showMessageBox("Tolvarin est prêt", "⚠ WoW Forever n'a pas été trouvé.\nDétails", warning);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[Tolvarin est prêt] ⚠ WoW Forever n'a pas été trouvé.\\nDétails\n");
    const auto calls = message_box_record::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Tolvarin est prêt");
    EXPECT_EQ(calls[0].text, "⚠ WoW Forever n'a pas été trouvé.\nDétails");
    EXPECT_EQ(calls[0].style, warning);
}

} // namespace tolvarin::platform
