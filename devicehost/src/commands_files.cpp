// Commands that put files on the device, as a user copying them over would: folders,
// text files in the suite's UTF-16 form, and shortcuts.
#include <string>

#include "ce/files.h"
#include "ce/kernel.h"
#include "ce/shell.h"
#include "ce/text.h"
#include "devicehost/host.h"

namespace host {
namespace {

bool make_folder(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 1) return host.usage();
    if (!ce::create_directory(ce::from_utf8(args[0])))
        return host.fail("mkdir " + args[0] + ": " + error_words(ce::get_last_error()));
    return true;
}

// Each line ends in CR LF; the file starts with the FF FE mark, as .lng files do.
bool write_text(Host& host, const std::vector<std::string>& args) {
    if (args.empty()) return host.usage();
    std::u16string text = u"\xFEFF";
    for (std::size_t i = 1; i < args.size(); ++i) text += ce::from_utf8(args[i]) + u"\r\n";
    const ce::HANDLE file = ce::create_file(ce::from_utf8(args[0]), ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS,
                                            ce::FILE_ATTRIBUTE_NORMAL);
    if (file == ce::INVALID_HANDLE_VALUE)
        return host.fail("write " + args[0] + ": " + error_words(ce::get_last_error()));
    ce::DWORD written = 0;
    const ce::BOOL wrote = ce::write_file(file, text.data(), ce::DWORD(text.size() * 2), &written);
    const ce::DWORD error = ce::get_last_error();
    ce::close_handle(file);
    return wrote || host.fail("write " + args[0] + ": " + error_words(error));
}

bool make_shortcut(Host& host, const std::vector<std::string>& args) {
    if (args.size() != 2) return host.usage();
    if (!ce::sh_create_shortcut(ce::from_utf8(args[0]), ce::from_utf8(args[1])))
        return host.fail("shortcut " + args[0] + ": " + error_words(ce::get_last_error()));
    return true;
}

}  // namespace

const std::vector<Command>& file_commands() {
    static const std::vector<Command> commands = {
        {"mkdir", "PATH", "make a folder of the device", make_folder},
        {"write", "PATH [LINE...]", "make or replace a device text file of these lines (UTF-16 with FF FE, CR LF)",
         write_text},
        {"shortcut", "PATH TARGET",
         "make a shortcut of the device holding TARGET as given: to store a path with blanks in quotes, give "
         "them inside other quotes ('\"\\Program Files\\a.exe\"')",
         make_shortcut},
    };
    return commands;
}

}  // namespace host
