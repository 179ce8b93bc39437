#pragma once

// The Finnish letters of the console texts as each system's console reads them: UTF-8 in a
// Linux terminal, the Windows-1252 bytes themselves on Windows.
#ifdef _WIN32
#define KOVARO_CONSOLE_A_UMLAUT "\xE4"
#define KOVARO_CONSOLE_O_UMLAUT "\xF6"
#else
#define KOVARO_CONSOLE_A_UMLAUT "\xC3\xA4"
#define KOVARO_CONSOLE_O_UMLAUT "\xC3\xB6"
#endif

#define KOVARO_EMPTY_LIST_LINE "List Error: (Node)head = NULL, lista on jo tyhj" KOVARO_CONSOLE_A_UMLAUT "\n"
