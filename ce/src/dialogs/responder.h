// The responder's interface for what waits for a user (message boxes, popup menus):
// they register here when they open and close through here, and the responder answers
// them as scripted (ce/dialog.h). Its state is guarded by the device lock.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/window_area.h"

namespace ce {

// What waits for a user's answer and the device's responder may answer: a message box,
// a popup menu. An answer reaches `hwnd` as WM_COMMAND with the answer's id.
struct Waiting {
    HWND hwnd = 0;
    DWORD pid = 0;
    std::string kind;        // its trace event: "message-box", "popup-menu"
    std::u16string caption;  // what scripts name it by
    std::u16string text;
    UINT style = 0;
    // The answers it takes, each an id and its word; the first is the default.
    std::vector<std::pair<int, std::u16string>> choices;
    bool quoted = false;  // a chosen word is traced in quotes (a popup's item path)
    bool answered = false;
};

// The device's one responder: what waits, oldest first, and the scripted answers. It
// forgets what waited in a window when the window goes or its process ends.
class Responder : public DeviceArea {
public:
    explicit Responder(Device& device);
    void on_process_end(Process& p) override;

    WindowArea& windows;
    // ---- lock held
    std::vector<Waiting> waiting;
    std::deque<std::u16string> next_answers;
    std::map<std::u16string, std::u16string> caption_answers;
};

// ---- lock held
// Registers what now waits for a user; returns the scripted answer due for it (one for
// its caption, else the next queued one), which is then marked answered, when that
// answer is one of its choices.
std::optional<int> open_waiting(WindowArea& a, Waiting w);
// Traces "<kind> <details> -> <word of id>" for the waiting window and forgets it.
void close_waiting(Ctx& c, HWND hwnd, const std::string& details, int id);

}  // namespace ce
