// Date and time pictures come from skins: any text must format without reading past
// its end, and the result can only grow by the fields' own widths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ce/locale.h"
#include "time/locale_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const ce::DWORD flags = data[0] & 0x0F;
    std::u16string picture((size - 1) / 2, u'\0');
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = char16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    ce::SYSTEMTIME t;
    t.wYear = 2026, t.wMonth = 12, t.wDay = 31, t.wHour = 23, t.wMinute = 59, t.wSecond = 58;
    // No field gives more than three units a picture letter ("dddd" gives at most 9),
    // and what does not fit the buffer is counted, never written.
    const std::size_t limit = picture.size() * 3;
    std::u16string text(limit + 2, u'#');
    ce::locale::TextSink date(text.data(), limit), time(text.data(), limit);
    ce::locale::format_date(picture, t, date);
    ce::locale::format_time(picture, t, flags, time);
    if (date.size() > limit || time.size() > limit || text[limit] != u'#') std::abort();
    char16_t small[4];
    ce::locale::TextSink cut(small, 3);
    ce::locale::format_date(picture, t, cut);
    // Through the public call: a small buffer is cut and terminated inside its count.
    char16_t buf[8] = {};
    picture.push_back(u'\0');
    const int n = ce::get_date_format(ce::LOCALE_USER_DEFAULT, 0, &t, picture.c_str(), buf, 8);
    if (n > 8 || std::char_traits<char16_t>::length(buf) >= 8) std::abort();
    return 0;
}
