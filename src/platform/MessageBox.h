#pragma once

namespace platform {

enum class MessageBoxIcon { Error, Warning };

// Modal message box with an OK button; the text is Windows-1252. Without a display the
// message goes to standard error instead, so a headless run still tells what went wrong.
void showMessageBox(const char* caption, const char* textCp1252,
                    MessageBoxIcon icon = MessageBoxIcon::Error);

}  // namespace platform
