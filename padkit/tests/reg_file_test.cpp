// .reg files on the device: read without writing, replaced whole or not at all.
#include "padkit/reg_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/files.h"
#include "ce/text.h"
#include "padkit_fixture.h"

using engine::NodeHandle;

namespace {

using namespace ce;

constexpr char16_t kTarget[] = u"\\Storage Card\\keys.reg";

std::vector<std::string> names_in(std::u16string_view pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATA data;
    const HANDLE search = find_first_file(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(to_utf8(data.cFileName));
    while (find_next_file(search, &data));
    find_close(search);
    return names;
}

padkit::RegDocumentHandle sample(int values) {
    auto document = padkit::NewRegDocument();
    const NodeHandle settings = document->MakeChild(u"Settings")->MakeChild(u"Notes");
    for (int i = 0; i < values; ++i) settings->SetDword(from_utf8("v" + std::to_string(i)).c_str(), DWORD(i));
    return document;
}

class RegFileTest : public padkit_test::PadkitTest {
protected:
    void SetUp() override {
        HostScope scope(device());
        create_directory(u"\\Storage Card");
    }
};

TEST_F(RegFileTest, WritesReplaceTheFileAndReadBack) {
    HostScope scope(device());
    padkit_test::write_file(kTarget, {'o', 'l', 'd'});
    // A file of the name the old steps used for the old file is not theirs to remove.
    padkit_test::write_file(u"\\Storage Card\\keys.reg.old", {'m', 'i', 'n', 'e'});
    const auto document = sample(3);
    ASSERT_TRUE(padkit::WriteRegFile(kTarget, *document));
    const std::string bytes = document->Bytes();
    EXPECT_EQ(padkit_test::read_file(kTarget), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(*padkit::ReadRegFile(kTarget), *document);
    // Nothing is left beside it.
    EXPECT_EQ(names_in(u"\\Storage Card\\*"), (std::vector<std::string>{"keys.reg", "keys.reg.old"}));
    EXPECT_EQ(padkit_test::read_file(u"\\Storage Card\\keys.reg.old"), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
    // A missing file reads as an empty tree.
    EXPECT_EQ(*padkit::ReadRegFile(u"\\Storage Card\\none.reg"), *padkit::NewRegDocument());
}

// A file far larger than any export is not read into memory: it reads as an empty tree.
TEST_F(RegFileTest, AFileOver16MiBReadsAsEmpty) {
    HostScope scope(device());
    const std::string bytes = sample(1)->Bytes();
    for (const std::size_t size : {std::size_t(16) << 20, (std::size_t(16) << 20) + 2}) {
        std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
        file.resize(size, ' ');  // a last line that reads as nothing
        padkit_test::write_file(kTarget, file);
        EXPECT_EQ(*padkit::ReadRegFile(kTarget) == *sample(1), size == std::size_t(16) << 20) << size;
    }
}

TEST_F(RegFileTest, AFailedWriteLeavesTheTargetAsItWas) {
    // A store with little room: the new file does not fit beside the old one.
    config_.profile.free_space_bytes = 4096;
    reboot();
    SetUp();
    HostScope scope(device());
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    padkit_test::write_file(kTarget, old);
    EXPECT_FALSE(padkit::WriteRegFile(kTarget, *sample(500)));
    EXPECT_EQ(padkit_test::read_file(kTarget), old);
    EXPECT_EQ(names_in(u"\\Storage Card\\*"), std::vector<std::string>{"keys.reg"});

    // A read-only target, a folder in its place and a missing folder fail too.
    set_file_attributes(kTarget, FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(padkit::WriteRegFile(kTarget, *sample(1)));
    EXPECT_EQ(padkit_test::read_file(kTarget), old);
    EXPECT_FALSE(padkit::WriteRegFile(u"\\Storage Card", *sample(1)));
    EXPECT_FALSE(padkit::WriteRegFile(u"\\Nowhere\\keys.reg", *sample(1)));
}

}  // namespace
