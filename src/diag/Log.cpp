/*
 * Writes the run log as an HTML page, one table row per message. Log::create starts the page and
 * publishes the instance through gLog, the writeToLog overloads append to it, and Log::free closes
 * the table and resets the state so that create can run again. All of them share the one LogState,
 * which state() holds. Apart from create, which truncates the file, each write goes through
 * openForAppend and closes the file again before it returns.
 */
#include "diag/Log.h"

#include <cstdio>
#include <cstring>

#include "diag/LogFolder.h"
#include "platform/ConsoleText.h"

Log* gLog = nullptr;

namespace {

constexpr int kBufferSize = 256;

// The position in this table is the code that writeToLog(int, ...) takes, so reordering the texts
// changes what existing callers log.
constexpr const char* kMessages[Log::kMessageCount] = {
    "All ok.",
    "Not enough memory.",
    "Can't open file or file not found.",
    "Wrong version of FMOD detected.",
    "Can't initialize FMOD Output",
    "FMOD initialization failed.",
    "Singleton error: Instance is allready running.",
    "Memory allocation failure.",
    "Couldn't play the music.",
};

constexpr const char* kCreateHead = "<html>\n<head>\n<title>Log %s</title>\n</head>\n<body>\n";
constexpr const char* kCreateTitle = "<center><b>%s</b></center>\n<p>\n<hr>\n<p>\n<table border=\"0\">\n";
constexpr const char* kCreateRow =
    "<tr>\n<td>\n-->Log::create(char *name) Successful! File %s created. </td>\n</tr>\n";
constexpr const char* kSpacerRow = "<tr>\n<td>\n&nbsp;</td>\n</tr>\n";
// The fixed text takes 193 characters. With three copies of the name in a 255-character result, a
// name of up to 20 characters leaves the closing row tags whole.
constexpr const char* kRecreatedHeader =
    "<html>\n<head>\n<title>\n%s</title>\n</head>\n<body>\n<center><b>%s</b></center>\n<p>\n"
    "<hr>\n<p>\n<table>\n<tr>\n<td>\n-->Log::writeToLog(char *text) Warning! Previous %s file "
    "not found. File created.</td>\n</tr>\n";
constexpr const char* kPlainPrefix = "<tr>\n<td>\n-->Log::writeToLog(char *text): ";
constexpr const char* kColouredPrefix =
    "<tr>\n<td>\n<font color=\"%s\">\n-->Log::writeToLog(char *text): </font>\n";
constexpr const char* kRowEnd = "</td>\n</tr>\n";
constexpr const char* kFreeRow = "<tr>\n<td>\n-->Log::free() Instance deleted.</td>\n</tr>\n";
constexpr const char* kDocumentEnd = "</table>\n</body>\n</html>\n";

// Finnish console texts in Windows-1252 (0xE4 a-umlaut, 0xF6 o-umlaut).
constexpr const char* kCannotCreate = "Tiedostoa %s ei voi luoda!\n";
constexpr const char* kCannotAppend = "Tiedostoa %s ei voi luoda tai sit\xE4 ei l\xF6ydy!\n";

struct LogState {
    // Kept as a pointer, not copied: the string given to create must live as long as the log. Null
    // means that create has not been called.
    const char* fileName = nullptr;        // as the log's own text names it
    char path[LogFolder::kCapacity] = {};  // where it is written
    bool exists = false;
    // Stays 0 until create has succeeded, and with it at 0 no message code is in range.
    int messageCount = 0;
    Log* handle = nullptr;
};

// The template's own characters in the console's encoding; the path goes out as the file
// system spells it.
void reportOnConsole(const char* templateCp1252, const char* path) {
    char format[kBufferSize] = {};
    platform::toConsoleText(templateCp1252, format, sizeof format);
    std::printf(format, path);
    std::fflush(stdout);
}

LogState& state() {
    static LogState instance;
    return instance;
}

// The templates hold the file name up to three times in a 256-character buffer: a long name
// is cut at the buffer's end instead of being written past it.
void writeFormatted(std::FILE* file, const char* format, const char* argument) {
    char buffer[kBufferSize] = {};
    // The argument is passed three times whatever the template needs; printf formatting ignores
    // arguments left over, so templates with one %s work too.
    std::snprintf(buffer, sizeof(buffer), format, argument, argument, argument);
    std::fputs(buffer, file);
}

bool fileExists(const char* name) {
    std::FILE* file = std::fopen(name, "r");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

// The common start of every write: the file opened for appending, preceded by the recreated
// header when the file has vanished. Null when it cannot be opened.
std::FILE* openForAppend() {
    const char* const name = state().fileName;
    const char* const path = state().path;
    char header[kBufferSize] = {};
    // Has to be tested before the fopen below, because "a+" creates a missing file. When the file
    // is there, header stays empty and writing it adds nothing.
    if (!fileExists(path)) {
        std::snprintf(header, sizeof(header), kRecreatedHeader, name, name, name);
    }
    std::FILE* file = std::fopen(path, "a+");
    if (file == nullptr) {
        reportOnConsole(kCannotAppend, path);
        return nullptr;
    }
    std::fseek(file, 0, SEEK_END);
    std::fputs(header, file);
    return file;
}

}  // namespace

// Returns null while a log exists, and also when the file cannot be opened. In the second case
// exists stays set and gLog is untouched, so another create is refused until free has run.
Log* Log::create(const char* fileName) {
    LogState& log = state();
    if (log.exists) {
        return nullptr;
    }
    log.fileName = fileName;
    log.exists = true;
    log.handle = new Log;

    // A path that does not fit is not opened at all; it takes the same way out as a failed fopen.
    const bool named = LogFolder::process().pathOf(fileName, log.path, sizeof log.path);
    std::FILE* file = named ? std::fopen(log.path, "w") : nullptr;
    if (file == nullptr) {
        reportOnConsole(kCannotCreate, log.path);
        return nullptr;
    }
    writeFormatted(file, kCreateHead, fileName);
    writeFormatted(file, kCreateTitle, fileName);
    writeFormatted(file, kCreateRow, fileName);
    std::fputs(kSpacerRow, file);
    std::fclose(file);
    log.messageCount = kMessageCount;
    gLog = log.handle;
    return log.handle;
}

// The text goes straight to the file, so it may be longer than the 256-character buffer and may
// contain percent signs.
bool Log::writeToLog(const char* text) {
    std::FILE* file = openForAppend();
    if (file == nullptr) {
        return false;
    }
    std::fputs(kPlainPrefix, file);
    std::fputs(text, file);
    std::fputs(kRowEnd, file);
    std::fclose(file);
    return true;
}

bool Log::writeToLog(const char* text, const char* colour) {
    std::FILE* file = openForAppend();
    if (file == nullptr) {
        return false;
    }
    writeFormatted(file, kColouredPrefix, colour);
    std::fputs(text, file);
    std::fputs(kRowEnd, file);
    std::fclose(file);
    return true;
}

bool Log::writeToLog(int code, const char* colour) {
    std::FILE* file = openForAppend();
    if (file == nullptr) {
        return false;
    }
    // With nine messages, code 3 writes the FMOD version text, while 9 or -1 adds no message row.
    // The result is true in both cases, since it tells whether the file could be opened.
    if (code >= 0 && code < state().messageCount) {
        writeFormatted(file, kColouredPrefix, colour);
        std::fputs(kMessages[code], file);
        std::fputs(kRowEnd, file);
    }
    std::fclose(file);
    return true;
}

void Log::free() {
    LogState& log = state();
    if (log.fileName != nullptr) {
        std::FILE* file = openForAppend();
        if (file != nullptr) {
            std::fputs(kSpacerRow, file);
            std::fputs(kFreeRow, file);
            std::fputs(kDocumentEnd, file);
            std::fclose(file);
        }
    }
    // Done even when the closing rows could not be written, so that a later create is accepted
    // again.
    log.exists = false;
    delete log.handle;
    log.handle = nullptr;
    gLog = nullptr;
    log.messageCount = 0;
}
