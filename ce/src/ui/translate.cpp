// translate_message: the character a key-down stands for, on a fixed US layout,
// queued as WM_CHAR (WM_SYSCHAR) so that it is the next message the thread gets.
#include "ui/window_area.h"

namespace ce {
namespace {

// Virtual-key codes handed to key_is_down; shift and control are the only modifiers key_char is
// told about.
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;

// 0 when the key makes no character.
char16_t key_char(int vk, bool shift, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        // Control with a letter gives a control code in place of the letter and wins over shift:
        // 'A' gives 1 and 'Z' gives 26.
        if (control) return char16_t(vk - 'A' + 1);
        return shift ? char16_t(vk) : char16_t(vk - 'A' + 'a');
    }
    // A shifted digit indexes the string by its value: '2' with shift picks index 2, '@'. From
    // here on control is ignored.
    if (vk >= '0' && vk <= '9') return shift ? u")!@#$%^&*("[vk - '0'] : char16_t(vk);
    // Number-pad digits ignore shift: 0x65 gives '0' + 5, that is '5'.
    if (vk >= 0x60 && vk <= 0x69) return char16_t('0' + vk - 0x60);  // number pad
    switch (vk) {
        case 0x08:
            return u'\b';
        case 0x09:
            return u'\t';
        case 0x0D:
            return u'\r';
        case 0x1B:
            return 0x1B;
        case 0x20:
            return u' ';
        case 0x6A:
            return u'*';
        case 0x6B:
            return u'+';
        case 0x6D:
            return u'-';
        case 0x6E:
            return u'.';
        case 0x6F:
            return u'/';
        case 0xBA:
            return shift ? u':' : u';';
        case 0xBB:
            return shift ? u'+' : u'=';
        case 0xBC:
            return shift ? u'<' : u',';
        case 0xBD:
            return shift ? u'_' : u'-';
        case 0xBE:
            return shift ? u'>' : u'.';
        case 0xBF:
            return shift ? u'?' : u'/';
        case 0xC0:
            return shift ? u'~' : u'`';
        case 0xDB:
            return shift ? u'{' : u'[';
        case 0xDC:
            return shift ? u'|' : u'\\';
        case 0xDD:
            return shift ? u'}' : u']';
        case 0xDE:
            return shift ? u'"' : u'\'';
        default:
            return 0;
    }
}

}  // namespace

// Returns TRUE only when a character was queued; a null msg, any message other than a key-down,
// and keys with no character return FALSE.
BOOL translate_message(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    auto c = thread_ctx();
    // On a host thread, thread_ctx has already set ERROR_INVALID_PARAMETER.
    if (!c) return FALSE;
    Lock lk(c->core.mu);
    // With no key_is_down set, both modifiers read as up, so letters come out lower-case.
    auto down = [&](int vk) { return c->area.key_is_down && c->area.key_is_down(vk); };
    char16_t ch = key_char(int(msg->wParam), down(kShift), down(kControl));
    if (!ch) return FALSE;
    // The kind of key-down is kept: WM_SYSKEYDOWN gives WM_SYSCHAR.
    UINT m = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    ThreadQueue& q = c->area.queue(*c->thread);
    // push_front puts the character ahead of everything already posted. The key message's lParam,
    // time and point are copied unchanged.
    q.posted.push_front(MSG{msg->hwnd, m, WPARAM(ch), msg->lParam, msg->time, msg->pt});
    // Marks a key message as queued since the last get or peek.
    q.new_bits |= QS_KEY;
    return TRUE;
}

}  // namespace ce
