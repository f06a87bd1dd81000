/*
 * Identifies the handheld model from the OEM information text and classifies the OS version,
 * caching one DeviceProfile per process. Get builds the profile on its first call and returns the
 * cached copy after that. Destroy empties the cache, so the next Get reads the platform again.
 * ModelOf searches the upper-cased text family by family, and the first matching needle wins.
 */
#include "engine/device_profile.h"

#include <initializer_list>
#include <optional>

#include "ce/process_local.h"
#include "ce/text.h"

namespace engine {

namespace {

// Empty until the first Get in this process.
constexpr ce::ProcessLocal<std::optional<DeviceProfile>> process_profile;

struct ModelRule {
    std::u16string_view needle;
    ce::DWORD model;
};

// Within a family, the first needle found names the model; none found gives 0.
ce::DWORD first_of(std::u16string_view text, std::initializer_list<ModelRule> rules) {
    for (const ModelRule& rule : rules)
        if (text.find(rule.needle) != std::u16string_view::npos) return rule.model;
    return 0;
}

}  // namespace

const DeviceProfile& DeviceProfile::Get() {
    std::optional<DeviceProfile>& profile = process_profile.get();
    if (!profile) profile = From(ReadOemInfo(), ReadOsVersion());
    return *profile;
}

void DeviceProfile::Destroy() {
    // Checked with exists first, so a process that never called Get has nothing to reset.
    if (process_profile.exists()) process_profile.get().reset();
}

DeviceProfile DeviceProfile::From(std::u16string_view oem_info, const OsVersion& version) {
    DeviceProfile profile;
    profile.model = ModelOf(oem_info);
    profile.version_class = VersionClassOf(version);
    // An unknown version gives os_major 0, just as it gives version class 0.
    profile.os_major = version.known ? version.major : 0;
    return profile;
}

ce::DWORD DeviceProfile::ModelOf(std::u16string_view oem_info) {
    // Upper-casing makes the match case-insensitive, since every needle is upper case.
    const std::u16string text = ce::to_upper(oem_info);
    auto has = [&](std::u16string_view needle) { return text.find(needle) != std::u16string::npos; };
    if (has(u"IPAQ")) {
        // For example, "COMPAQ IPAQ H3900" gives 4. An IPAQ text with none of these needles, and
        // no HP H5000, returns 0 without trying the other families.
        if (ce::DWORD model = first_of(text, {{u"H3100", 1}, {u"H3600", 2}, {u"H3800", 3}, {u"H3900", 4}}))
            return model;
        return has(u"HP") && has(u"H5000") ? 5 : 0;
    }
    if (has(u"JORNADA")) return first_of(text, {{u"540", 6}, {u"565", 7}});
    if (has(u"POCKET PC")) return first_of(text, {{u"J670", 8}, {u"J710", 9}});
    if (has(u"LOOX")) return 10;
    if (has(u"PW10B1") || has(u"PW10A1")) return 11;
    // These needles are matched on their own, without a family word.
    return first_of(text, {{u"PH20B", 12}, {u"PH20A2", 13}, {u"TOSHIBA E310", 14}, {u"ROVERPC", 15}});
}

ce::DWORD DeviceProfile::VersionClassOf(const OsVersion& version) {
    if (!version.known) return 0;
    switch (version.major) {
        case 5:
            return 4;
        case 4:
            return 3;
        case 3:
            // The boundary is build 9348: that build gives class 1, and 9349 gives class 2.
            return version.build > 9348 ? 2 : 1;
        default:
            return 0;
    }
}

}  // namespace engine
