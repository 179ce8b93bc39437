#pragma once

// The run log, an HTML page with one table row per message. Every write opens the file,
// appends and closes it, so the log is complete up to the last message even if the program
// dies; a file deleted meanwhile is re-created with a warning header.
class Log {
public:
    static constexpr int kMessageCount = 9;

    static Log* create(const char* fileName);
    static void free();

    bool writeToLog(const char* text);
    bool writeToLog(const char* text, const char* colour);
    bool writeToLog(int code, const char* colour);

private:
    Log() = default;
};

extern Log* gLog;
