// The touch panel's driver: the device's calibration, the calibration set, the hook and
// its driver thread.
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>

#include "ce/input.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/touch.h"
#include "input/touch_fit.h"
#include "kernel/core.h"
#include "system/system_area.h"

namespace ce {

namespace {

using touch::Affine;
using touch::PointD;

constexpr std::uint64_t kSampleEveryMs = 10;
// The portrait screen points the device's own calibration pairs with its raw units.
constexpr int kDefaultPoints[5][2] = {{120, 160}, {24, 64}, {24, 256}, {216, 256}, {216, 64}};

struct Sample {
    DWORD flags;
    int x, y;
};

class TouchArea : public DeviceArea {
public:
    explicit TouchArea(Device&) {}
    void on_process_end(Process& p) override {
        std::lock_guard lk(this_core().mu);
        if (hook_pid == p.pid) end_hook();
    }
    void end_hook() {
        hook_pid = 0;
        callback = nullptr;
        ++generation;
        samples.clear();
    }

    // ---- device lock held
    // A hook whose process is ending takes no more touches.
    bool hooked_locked(DeviceCore& c) const {
        const auto p = c.processes.find(hook_pid);
        return callback && p != c.processes.end() && !p->second->ending;
    }
    DWORD hook_pid = 0;
    TouchSampleProc callback = nullptr;
    std::uint64_t generation = 0;  // changes with every hook: an old driver thread ends
    std::deque<Sample> samples;
    bool pen_down = false;
    Sample pen{};  // where the pen is, while down
    std::uint64_t next_repeat = 0;
    std::optional<Affine> calibration;  // raw units -> screen pixels; none: the device's own
};

TouchArea& area() { return this_core().device.area<TouchArea>(); }

// The device's own calibration as pairs: raw units at the default portrait points.
std::optional<std::vector<PointD>> stored_raw_points() {
    HKEY key = 0;
    if (reg_open_key_ex(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\TOUCH", 0, &key) != 0) return std::nullopt;
    char16_t text[256] = {};
    DWORD type = 0, size = sizeof text - sizeof(char16_t);
    const LONG status = reg_query_value_ex(key, u"CalibrationData", &type, reinterpret_cast<BYTE*>(text), &size);
    reg_close_key(key);
    if (status != 0 || type != REG_SZ) return std::nullopt;
    const std::string narrow = to_utf8(text);
    int v[10];
    if (std::sscanf(narrow.c_str(), "%d,%d %d,%d %d,%d %d,%d %d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                    &v[7], &v[8], &v[9]) != 10)
        return std::nullopt;
    std::vector<PointD> raw;
    for (int i = 0; i < 5; ++i) raw.push_back({double(v[2 * i]), double(v[2 * i + 1])});
    return raw;
}

std::vector<PointD> default_quarter_points() {
    std::vector<PointD> points;
    for (const auto& p : kDefaultPoints) points.push_back({4.0 * p[0], 4.0 * p[1]});
    return points;
}

// The centre of the portrait panel's pixel under the aimed screen pixel, in quarter
// pixels. The turn is the one for which the recorder's point permutations are right:
// at 90 the screen's x runs up the panel, at 270 down it.
PointD panel_point(int x, int y, const ScreenInfo& s) {
    int px = x, py = y;
    switch (s.orientation) {
        case DMDO_90:
            px = y, py = s.width - 1 - x;
            break;
        case DMDO_180:
            px = s.width - 1 - x, py = s.height - 1 - y;
            break;
        case DMDO_270:
            px = s.height - 1 - y, py = x;
            break;
        default:
            break;
    }
    return {4.0 * px + 2, 4.0 * py + 2};
}

void hand(DWORD mouse_flag, int x, int y) {
    Device* d = sys::device_or_null();
    if (!d) return;
    DeviceCore& c = d->core();
    const ScreenInfo s = screen_info(*d);
    std::unique_lock lk(c.mu);
    TouchArea& a = d->area<TouchArea>();
    const bool hooked = a.hooked_locked(c);
    lk.unlock();
    if (!hooked) {
        const DWORD ax = DWORD(std::int64_t(x) * (65535 / std::max(1, s.width)));
        const DWORD ay = DWORD(std::int64_t(y) * (65535 / std::max(1, s.height)));
        mouse_event(MOUSEEVENTF_ABSOLUTE | mouse_flag, ax, ay, 0, 0);
        return;
    }
    // Read without the device lock: the registry has its own.
    const auto raw_points = stored_raw_points();
    lk.lock();
    if (!a.hooked_locked(c)) return;  // the hook ended meanwhile: the touch goes with it
    const std::vector<PointD> quarter = default_quarter_points();
    const PointD panel = panel_point(x, y, s);
    // Panel -> raw units by the device's calibration (none stored: raw = quarter pixels).
    PointD raw = panel;
    if (raw_points)
        if (auto to_raw = touch::fit(quarter, *raw_points)) raw = (*to_raw)(panel);
    // Raw -> screen by the calibration set, else the device's own.
    std::optional<Affine> to_screen = a.calibration;
    if (!to_screen && raw_points) {
        std::vector<PointD> pixels;
        for (const PointD& q : quarter) pixels.push_back({q.x / 4, q.y / 4});
        to_screen = touch::fit(*raw_points, pixels);
    }
    const PointD screen = to_screen ? (*to_screen)(raw) : PointD{raw.x / 4, raw.y / 4};
    const Sample sample{mouse_flag == MOUSEEVENTF_LEFTUP ? TOUCH_SAMPLE_VALID : TOUCH_SAMPLE_VALID | TOUCH_SAMPLE_DOWN,
                        int(std::lround(screen.x * 4)), int(std::lround(screen.y * 4))};
    a.pen_down = sample.flags & TOUCH_SAMPLE_DOWN;
    a.pen = sample;
    a.next_repeat = c.now_locked() + kSampleEveryMs;
    a.samples.push_back(sample);
    c.changed();
}

DWORD driver_thread(std::uint64_t generation) {
    DeviceCore& c = this_core();
    Thread& t = this_thread();
    TouchArea& a = area();
    std::unique_lock lk(c.mu);
    for (;;) {
        const std::uint64_t deadline = a.pen_down ? a.next_repeat : kNoDeadline;
        c.block(
            lk, t, [&] { return a.generation != generation || !a.samples.empty(); }, deadline);
        if (a.generation != generation) return 0;
        Sample s;
        if (!a.samples.empty()) {
            s = a.samples.front();
            a.samples.pop_front();
        } else if (a.pen_down && c.now_locked() >= a.next_repeat) {
            s = a.pen;
            a.next_repeat = c.now_locked() + kSampleEveryMs;
        } else {
            continue;
        }
        c.trace_locked(t.process->pid, "touch-sample",
                       std::to_string(s.flags) + " " + std::to_string(s.x) + " " + std::to_string(s.y));
        const TouchSampleProc callback = a.callback;
        lk.unlock();
        callback(s.flags, s.x, s.y);
        lk.lock();
    }
}

}  // namespace

BOOL touch_panel_enable(TouchSampleProc callback) {
    if (!callback) return FALSE;
    DeviceCore& c = this_core();
    std::uint64_t generation;
    {
        std::lock_guard lk(c.mu);
        TouchArea& a = area();
        a.end_hook();
        a.hook_pid = this_process().pid;
        a.callback = callback;
        generation = a.generation;
        c.trace_locked(a.hook_pid, "touch-enable", "");
        c.changed();
    }
    const HANDLE thread = create_thread([generation] { return driver_thread(generation); });
    if (!thread) return FALSE;
    close_handle(thread);
    return TRUE;
}

BOOL touch_panel_set_calibration(int count, int* sx, int* sy, int* tx, int* ty) {
    if (count < 3 || !sx || !sy || !tx || !ty) return FALSE;
    std::vector<PointD> raw, screen;
    std::string pairs;
    for (int i = 0; i < count; ++i) {
        raw.push_back({double(tx[i]), double(ty[i])});
        screen.push_back({double(sx[i]), double(sy[i])});
        if (i) pairs += ' ';
        pairs += std::to_string(sx[i]) + "," + std::to_string(sy[i]) + "=" + std::to_string(tx[i]) + "," +
                 std::to_string(ty[i]);
    }
    const auto fitted = touch::fit(raw, screen);
    DeviceCore& c = this_core();
    std::lock_guard lk(c.mu);
    c.trace_locked(this_process().pid, "touch-calibration", pairs);
    if (!fitted) return FALSE;
    area().calibration = fitted;
    return TRUE;
}

void touch_down(int x, int y) { hand(MOUSEEVENTF_LEFTDOWN, x, y); }
void touch_move(int x, int y) { hand(MOUSEEVENTF_MOVE, x, y); }
void touch_up(int x, int y) { hand(MOUSEEVENTF_LEFTUP, x, y); }

}  // namespace ce
