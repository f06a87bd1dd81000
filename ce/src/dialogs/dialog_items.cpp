// Dialog items by id: lookup, text and numbers.
#include <cstdint>
#include <string>

#include "dialogs/dialog_manager.h"

namespace ce {
namespace {

// Only spaces and tabs count as blanks; any other character fails the parse.
bool blank(char16_t ch) { return ch == u' ' || ch == u'\t'; }

// The whole text as a number (blanks around it allowed); nullopt when it is not one
// or does not fit.
std::optional<std::int64_t> parse_int(std::u16string_view s, bool is_signed) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    bool negative = false;
    // A sign is accepted only for signed parsing, and a plus sign is allowed too.
    if (is_signed && !s.empty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char16_t ch : s) {
        if (ch < u'0' || ch > u'9') return std::nullopt;
        v = v * 10 + (ch - u'0');
        // Checked on each digit, so the 64-bit value cannot overflow; "4294967296" is rejected.
        if (v > 0xFFFFFFFFll) return std::nullopt;
    }
    if (negative) v = -v;
    // "-2147483648" passes; "2147483648" fails when signed.
    if (is_signed && (v > INT32_MAX || v < INT32_MIN)) return std::nullopt;
    return v;
}

}  // namespace

HWND get_dlg_item(HWND dialog, int id) {
    auto c = current_ctx();
    if (!c) return 0;
    Lock lk(c->core.mu);
    Window* d = c->area.find_or_fail(dialog);
    if (!d) return 0;
    // Only direct children are searched, and the first with the id wins.
    for (HWND h : d->children)
        if (c->area.find(h)->id == id) return h;
    fail(ERROR_CONTROL_ID_NOT_FOUND);
    return 0;
}

UINT get_dlg_item_text(HWND dialog, int id, char16_t* buffer, int max) {
    HWND item = get_dlg_item(dialog, id);
    if (!item) {
        // Leaves the caller's buffer empty when the item is missing.
        copy_text(u"", buffer, max);
        return 0;
    }
    return UINT(get_window_text(item, buffer, max));
}

std::u16string get_dlg_item_text(HWND dialog, int id) {
    HWND item = get_dlg_item(dialog, id);
    return item ? get_window_text(item) : std::u16string();
}

BOOL set_dlg_item_text(HWND dialog, int id, std::u16string_view text) {
    HWND item = get_dlg_item(dialog, id);
    return item ? set_window_text(item, text) : FALSE;
}

UINT get_dlg_item_int(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    // Stays FALSE on any failure, and 0 is returned.
    if (translated) *translated = FALSE;
    HWND item = get_dlg_item(dialog, id);
    if (!item) return 0;
    auto v = parse_int(get_window_text(item), is_signed != 0);
    if (!v) return 0;
    if (translated) *translated = TRUE;
    // Negative values come back as two's complement, so -1 becomes 0xFFFFFFFF.
    return UINT(static_cast<std::uint32_t>(*v));
}

BOOL set_dlg_item_int(HWND dialog, int id, UINT value, BOOL is_signed) {
    // Signed formatting reads the bits as a 32-bit int, so 0xFFFFFFFF is written as "-1".
    std::string s = is_signed ? std::to_string(static_cast<std::int32_t>(value)) : std::to_string(value);
    // The digits and sign are ASCII, so copying each char into a char16_t gives the same text.
    return set_dlg_item_text(dialog, id, std::u16string(s.begin(), s.end()));
}

LRESULT send_dlg_item_message(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND item = get_dlg_item(dialog, id);
    return item ? send_message(item, message, wparam, lparam) : 0;
}

}  // namespace ce
