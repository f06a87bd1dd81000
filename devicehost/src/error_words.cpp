// Device error codes in words, for the host's messages.
#include "ce/errors.h"
#include "devicehost/host.h"

namespace host {

// Searches the table below from the top and returns the words of the first entry whose code
// matches.
std::string error_words(ce::DWORD code) {
    // Built once at compile time; several codes may share the same words, as both "exists" codes
    // do here.
    static constexpr std::pair<ce::DWORD, const char*> kWords[] = {
        {ce::ERROR_FILE_NOT_FOUND, "not found"},
        {ce::ERROR_PATH_NOT_FOUND, "its folder does not exist"},
        {ce::ERROR_ACCESS_DENIED, "access denied"},
        {ce::ERROR_NOT_ENOUGH_MEMORY, "not enough memory"},
        {ce::ERROR_SHARING_VIOLATION, "in use by a program"},
        {ce::ERROR_FILE_EXISTS, "already exists"},
        {ce::ERROR_ALREADY_EXISTS, "already exists"},
        {ce::ERROR_INVALID_PARAMETER, "not a valid argument"},
        {ce::ERROR_DISK_FULL, "the device is full"},
        {ce::ERROR_INVALID_NAME, "not a valid name"},
        {ce::ERROR_DIR_NOT_EMPTY, "the folder is not empty"},
        {ce::ERROR_DIRECTORY, "not a folder"},
        {ce::ERROR_KEY_DELETED, "the key was deleted"},
        {ce::ERROR_NO_UNICODE_TRANSLATION, "text the device cannot store"},
    };
    for (const auto& [known, words] : kWords)
        if (known == code) return words;
    // An unlisted code comes out as "error " and its decimal value, so every code still yields a
    // message.
    return "error " + std::to_string(code);
}

}  // namespace host
