// 1000 names such as a combo box or a folder list holds (mixed case, digits, symbols),
// the same in every run, for the benchmarks that sort and search texts.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::u16string> sample_names() {
    static const char16_t* const parts[] = {u"Notes",      u"*Notes", u"apps",   u"Calendar", u"contacts", u"Tasks",
                                            u"2 Pictures", u"word",   u"Pocket", u"_setup",   u"Zip",      u"excel"};
    std::vector<std::u16string> out;
    unsigned seed = 7;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1103515245u + 12345u;
        out.push_back(std::u16string(parts[(seed >> 8) % 12]) + u" " +
                      std::u16string(1, char16_t(u'a' + (seed >> 16) % 26)) +
                      std::u16string(1, char16_t(u'A' + (seed >> 20) % 26)));
    }
    return out;
}
