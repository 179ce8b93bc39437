#pragma once

namespace platform {

enum class MessageBoxIcon { Error, Warning };

// Modal message box with an OK button; the text is Windows-1252. The message is also written
// to standard error, so a headless run or a test still sees what went wrong; without a
// display no box is shown.
void showMessageBox(const char* caption, const char* textCp1252, MessageBoxIcon icon = MessageBoxIcon::Error);

}  // namespace platform
