// The diagnostic log and the fatal-error report. The log is off unless HKCU
// "Software\KORU" "Log" is non-zero; then lines go to "<program path>.txt" as UTF-16
// with the FF FE mark. Every Log::instance sees the switch as it is now, so a user can turn
// logging on and off while a program runs; each switch-on starts the file afresh.
// What to log is the callers' business; the log adds no time stamp or prefix.
#pragma once

#include <string_view>

#include "utility/text_stream.h"
#include "utility/threads.h"

namespace os {

// A log file whose writes and flushes are serialised, so a write call from one thread
// never interleaves with another's (a chain of inserters is several calls).
class Log : public TextOStreamFile {
public:
    explicit Log(std::u16string_view path);
    void write(const char16_t* begin, const char16_t* end) override;
    void flush() override;
    // Closes the file once no write is under way; later writes are discarded.
    void retire();

    // The process's current stream, switched on or off by the registry value. A
    // stream handed out stays valid until the process ends, even once replaced.
    static liba::WideStream& instance();

private:
    CriticalSection section_;
};

// Writes "Gluck: <message> @ <where>" to the log, shows the message in a box captioned
// `where` over the window in front, and ends the process with exit code 1.
[[noreturn]] void fatal_error(std::u16string_view where, std::u16string_view message);

}  // namespace os
