#include "engine/shared_buffer.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "engine_test.h"

namespace engine {

namespace {

using namespace enginetest;

constexpr char16_t kReader[] = u"\\reader.exe";

// What the reading program saw: Read's answer and its destination afterwards.
struct Seen {
    bool ok = false;
    std::vector<unsigned char> destination;
};

class SharedBufferTest : public EngineTest {
protected:
    SharedBufferTest() {
        install(kReader, [this](std::u16string_view) {
            SharedBuffer buffer(kExchangeBufferName, reader_size_);
            seen_.destination.assign(600, 0xAA);
            seen_.ok = buffer.Read(seen_.destination.data(), capacity_);
            return 0;
        });
    }

    // `write` runs in one program holding the exchange buffer open; a second program then
    // opens the buffer with `reader_size` and reads it with `capacity` into a buffer of
    // 0xAA bytes.
    Seen exchange(const std::function<void()>& write, ce::DWORD capacity, ce::DWORD reader_size = kExchangeBufferSize) {
        seen_ = Seen{};
        capacity_ = capacity;
        reader_size_ = reader_size;
        run([&] {
            SharedBuffer held(kExchangeBufferName, kExchangeBufferSize);
            write();
            ce::ProcessInformation info;
            ASSERT_TRUE(ce::create_process(kReader, u"", &info));
            ce::wait_for_single_object(info.process, ce::INFINITE);
            ce::close_handle(info.thread);
            ce::close_handle(info.process);
        });
        return seen_;
    }

private:
    Seen seen_;
    ce::DWORD capacity_ = 0;
    ce::DWORD reader_size_ = 0;
};

// Writes a raw length word into the exchange buffer, as a foreign program could.
void write_length(std::uint32_t length) {
    const ce::HANDLE mapping = ce::create_file_mapping(ce::INVALID_HANDLE_VALUE, ce::PAGE_READWRITE,
                                                       kExchangeBufferSize, kExchangeBufferName);
    void* view = ce::map_view_of_file(mapping, ce::FILE_MAP_WRITE, 0, kExchangeBufferSize);
    std::memcpy(view, &length, 4);
    ce::unmap_view_of_file(view);
    ce::close_handle(mapping);
}

std::u16string text_of(const Seen& seen, std::size_t units) {
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), seen.destination.data(), units * 2);
    return text;
}

TEST_F(SharedBufferTest, TextCrossesBetweenPrograms) {
    const std::u16string longest(258, u'n');
    struct Case {
        std::u16string text;
        ce::DWORD capacity;
        bool ok;
    };
    const std::vector<Case> cases = {
        {u"m1", 518, true},
        {longest, 518, true},  // 516 bytes: the most that fits in 520
        {u"m1", 4, true},      // capacity exactly L
        {u"macro", 9, false},  // capacity under L: nothing copied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " " + std::to_string(c.capacity));
        const Seen seen = exchange(
            [&] { EXPECT_TRUE(SharedBuffer(kExchangeBufferName, kExchangeBufferSize).Write(c.text)); }, c.capacity);
        EXPECT_EQ(seen.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(text_of(seen, c.text.size()), c.text);
            EXPECT_EQ(seen.destination[c.text.size() * 2], 0xAA);  // no terminator added
        } else {
            EXPECT_EQ(seen.destination, std::vector<unsigned char>(600, 0xAA));
        }
    }
}

TEST_F(SharedBufferTest, EmptyAndNeverWrittenReadAsNothing) {
    for (bool written : {false, true}) {
        const Seen seen = exchange(
            [&] {
                if (written) SharedBuffer(kExchangeBufferName, kExchangeBufferSize).Write(u"");
            },
            518);
        EXPECT_TRUE(seen.ok);
        EXPECT_EQ(seen.destination, std::vector<unsigned char>(600, 0xAA));
    }
}

TEST_F(SharedBufferTest, LengthsNoTextOfTheBufferCanHaveAreRefused) {
    for (std::uint32_t length : {3u, 517u, 518u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        const Seen seen = exchange([&] { write_length(length); }, 0xFFFFFFFF);
        EXPECT_FALSE(seen.ok);
        EXPECT_EQ(seen.destination, std::vector<unsigned char>(600, 0xAA));
    }
}

TEST_F(SharedBufferTest, TextPastTheBufferIsRefusedAndKeepsTheOld) {
    const Seen seen = exchange(
        [] {
            SharedBuffer buffer(kExchangeBufferName, kExchangeBufferSize);
            ASSERT_TRUE(buffer.Write(u"m1"));
            EXPECT_FALSE(buffer.Write(std::u16string(259, u'n')));
        },
        518);
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(text_of(seen, 2), u"m1");
}

TEST_F(SharedBufferTest, ReaderOfALargerSizeGetsNoView) {
    // The buffer exists with 520 bytes; a view of 1000 would run past it.
    const Seen seen = exchange([] {}, 0xFFFFFFFF, 1000);
    EXPECT_FALSE(seen.ok);
    run([] {
        SharedBuffer none(u"", 2);  // too small to hold a length
        EXPECT_FALSE(none.Write(u""));
    });
}

}  // namespace

}  // namespace engine
