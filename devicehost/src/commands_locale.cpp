// The locale command of the device host: the device's local time in its locale formats.
#include "ce/locale.h"
#include "ce/text.h"
#include "devicehost/host.h"

namespace host {
namespace {

// The first argument picks date or time; the rest, joined, is the picture. With no picture a null
// pointer is passed, so the locale's own format is used. DATE_LONGDATE applies only without a
// picture, while shorttime drops the seconds even with one.
bool locale(Host& host, const std::vector<std::string>& args) {
    if (args.empty()) return host.usage();
    const std::string& form = args[0];
    const bool date = form == "date" || form == "longdate";
    if (!date && form != "time" && form != "shorttime") return host.usage();
    const std::u16string picture = ce::from_utf8(joined(args, 1));
    const char16_t* p = args.size() > 1 ? picture.c_str() : nullptr;
    ce::DWORD flags = 0;
    if (!p && form == "longdate") flags = ce::DATE_LONGDATE;
    if (form == "shorttime") flags = ce::TIME_NOSECONDS;
    // The buffer holds 255 characters plus the terminator. Every zero return is reported with the
    // one message below.
    char16_t buf[256];
    const int n = date ? ce::get_date_format(ce::LOCALE_USER_DEFAULT, flags, nullptr, p, buf, 256)
                       : ce::get_time_format(ce::LOCALE_USER_DEFAULT, flags, nullptr, p, buf, 256);
    if (n == 0) return host.fail("locale: the picture gives more than 255 characters");
    host.print(ce::to_utf8(buf));
    return true;
}

}  // namespace

const std::vector<Command>& locale_commands() {
    static const std::vector<Command> commands = {
        {"locale", "date|longdate|time|shorttime [PICTURE]",
         "print the device's local time in the locale's format, or in PICTURE", locale},
    };
    return commands;
}

}  // namespace host
