/*
 * Turns a shortcut's text into the module it runs, or marks it for the platform to resolve. The
 * fourth character decides the form: a colon gives a key with an optional module after a question
 * mark, and a quote gives a quoted path.
 */
#include "engine/shortcut_module.h"

namespace engine {

namespace {

struct BuiltIn {
    std::u16string_view key;
    std::u16string_view module;
};

constexpr BuiltIn kBuiltIns[] = {
    {u"MSCALC", u"\\Windows\\calc.exe"},         {u"MSCALENDAR", u"\\Windows\\poulook.exe"},
    {u"MSCONTACTS", u"\\Windows\\poutlook.exe"}, {u"MSFEXPLORE", u"\\Windows\\fexplore.exe"},
    {u"MSINBOX", u"\\Windows\\pmail.exe"},       {u"MSIRSQUIRT", u"\\Windows\\irsquirt.exe"},
    {u"MSPIE", u"\\Windows\\iexplore.exe"},      {u"MSNOTETAKE", u"\\Windows\\notes.exe"},
    {u"MSPXL", u"\\Windows\\pxl.exe"},           {u"MSPWORD", u"\\Windows\\pword.exe"},
    {u"MSTASKS", u"\\Windows\\poutlook.exe"},    {u"MSSOLITAIRE", u"\\Windows\\solitare.exe"},
    {u"MSVOICE", u"\\Windows\\hotvoice.exe"},
};

std::u16string built_in_module(std::u16string_view key, ce::DWORD version_class) {
    // For version classes 2 and 3, the inbox key maps to a different module than the table's.
    if (key == u"MSINBOX" && (version_class == 2 || version_class == 3)) return u"\\Windows\\tmail.exe";
    for (const BuiltIn& row : kBuiltIns)
        if (row.key == key) return std::u16string(row.module);
    return {};
}

}  // namespace

std::u16string StripQuotes(std::u16string_view text) {
    if (text.empty() || text.front() != u'"') return std::u16string(text);
    text.remove_prefix(1);
    return std::u16string(text.substr(0, text.find(u'"')));
}

ShortcutModule ReadShortcutModule(std::u16string_view text, ce::DWORD version_class) {
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.remove_suffix(1);
    ShortcutModule out;
    // With fewer than four characters left once trailing CR and LF are cut, there is nothing to
    // parse.
    if (text.size() < 4) {
        out.ask_platform = true;
        return out;
    }
    if (text[3] == u':') {
        const std::u16string_view rest = text.substr(4);
        const std::size_t question = rest.find(u'?');
        out.key = rest.substr(0, question);
        if (question != std::u16string_view::npos) {
            const std::u16string_view after = rest.substr(question + 1);
            // For "abc:MSCALC?\x.exe,1" the key is MSCALC and the module is \x.exe; an empty
            // module falls back to the table.
            out.module = after.substr(0, after.find(u','));
        }
        if (out.module.empty()) out.module = built_in_module(out.key, version_class);
    } else if (text[3] == u'"') {
        // Drops the four leading characters and the last one, which is taken as the closing quote.
        out.module = text.substr(4, text.size() - 5);
    } else {
        out.ask_platform = true;
        return out;
    }
    out.module = StripQuotes(out.module);
    // An over-long module is cleared rather than cut.
    if (out.module.size() > kMaxModuleChars) out.module.clear();
    return out;
}

}  // namespace engine
