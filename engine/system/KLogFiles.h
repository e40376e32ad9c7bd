// KLogFiles: the engine's four log files ("infos.log", "errors.log",
// "fatals.log", "debug.log" in the current folder), one per message level.
#pragma once

#include <cstdint>
#include <cstdio>

class KLogFiles {
  public:
    // Mode 1 keeps the four files open (truncated) until Close; any other
    // mode opens the level's file for appending around each message.
    explicit KLogFiles(int32_t mode);
    ~KLogFiles();
    KLogFiles(const KLogFiles&) = delete;
    KLogFiles& operator=(const KLogFiles&) = delete;

    // Levels 1 infos, 2 errors, 3 fatals, 4 debug; the text is written as it
    // stands, followed by a line end. Other levels do nothing.
    void Write(int32_t level, const char* text);
    void Close();
    void RemoveAll();
    void SetInfosEnabled(bool on) { _infosOn = on; }
    void SetErrorsEnabled(bool on) { _errorsOn = on; }
    void SetFatalsEnabled(bool on) { _fatalsOn = on; }
    void SetDebugEnabled(bool on) { _debugOn = on; }

    static const char* FileName(int32_t level);

    // The engine's log, appending per message; KSystem::Log writes here.
    static KLogFiles s_log;

  private:
    bool levelOn(int32_t level) const;
    FILE** levelFile(int32_t level);

    uint8_t _infosOn = 0;
    FILE* _infosFile = nullptr;
    uint8_t _errorsOn = 1;
    FILE* _errorsFile = nullptr;
    uint8_t _fatalsOn = 1;
    FILE* _fatalsFile = nullptr;
    uint8_t _debugOn = 1;
    FILE* _debugFile = nullptr;
    int32_t _mode;
};
