// The registry on disk between idle points: changes journaled as they reach an idle
// point, replayed after a crash, torn records ignored, writes in proportion to the
// change, and files that cannot be read refused.
#include <fstream>
#include <random>
#include <sstream>

#include "ce/registry_text.h"
#include "kernel/durable_file.h"
#include "registry/registry_file.h"
#include "registry/registry_journal.h"
#include "registry/registry_tree.h"
#include "registry_fixture.h"

namespace ce::test {
namespace {

// Joins the text export of every root in kRootOrder, in that order, into one string, so two
// registry states compare by plain string equality. A failed export fails the test but still
// returns whatever was written.
std::string whole_registry() {
    std::ostringstream out;
    for (HKEY root : kRootOrder) EXPECT_EQ(export_registry_text(root, u"", out), LONG(ERROR_SUCCESS));
    return out.str();
}

class JournalTest : public RegistryTest {
protected:
    // The device's files as a crash would leave them: copied aside now, put back after
    // the device has gone (its shutdown would write everything).
    struct Crash {
        // base holds the bytes of file(), which the cases below treat as registry.dat, and journal
        // holds the bytes of registry.journal.
        std::string base, journal;
    };
    // Copies both files as they stand now, with the device still running, which is what a crash at
    // this moment would leave on disk.
    Crash files_now() const { return {read_host_file(file()), read_host_file(root_ / "registry.journal")}; }
    // Stops the device first, because its shutdown writes everything out, and only then puts the
    // saved bytes back. The base file is removed and rewritten only from a non-empty base, so an
    // empty base boots with no base file. The journal is always rewritten, even when empty.
    void boot_after(const Crash& c) {
        halt();
        std::filesystem::remove(file());
        if (!c.base.empty()) write_host_file(file(), c.base);
        write_host_file(root_ / "registry.journal", c.journal);
        boot();
    }
    // An idle point of the device: what changed is journaled.
    void idle() { device_->wait_idle(); }
};

// Makes 40 rounds of random changes under HKEY_CURRENT_USER and snapshots both the registry text
// and the files at each round's idle point. Every third round (rounds 2, 5, 8 and so on) boots
// from the last snapshot and expects exactly the state of that idle point.
TEST_F(JournalTest, RandomChangesAreBackAfterACrashAsOfTheLastIdlePoint) {
    // A fixed seed, so every run repeats the same sequence of changes.
    std::mt19937 rng(11);
    // The paths nest, and one differs from another only in case. A nullptr name is the key's
    // default value, as in the Win32 registry calls.
    const char16_t* keys[] = {u"A", u"A\\B", u"A\\B\\C", u"a\\D", u"E", u"E\\b"};
    const char16_t* names[] = {u"x", u"Y", u"z", nullptr};
    std::string at_idle;
    Crash files;
    for (int round = 0; round < 40; ++round) {
        // Each round makes 0 to 11 changes.
        for (int op = 0, n = int(rng() % 12); op < n; ++op) {
            HKEY key = 0;
            const char16_t* path = keys[rng() % 6];
            const char16_t* name = names[rng() % 4];
            // Two of the five outcomes set a DWORD, one deletes a value if the key opens, one
            // deletes the key, and one only creates it.
            switch (rng() % 5) {
                case 0:
                case 1: {
                    reg_create_key_ex(HKEY_CURRENT_USER, path, 0, &key, nullptr);
                    const DWORD v = rng();
                    reg_set_value_ex(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
                    break;
                }
                case 2:
                    if (reg_open_key_ex(HKEY_CURRENT_USER, path, 0, &key) == ERROR_SUCCESS) reg_delete_value(key, name);
                    break;
                case 3:
                    reg_delete_key(HKEY_CURRENT_USER, path);
                    break;
                default:
                    reg_create_key_ex(HKEY_CURRENT_USER, path, 0, &key, nullptr);
            }
            // key stays 0 when no handle was obtained (a key delete or a failed open), so only
            // real handles are closed.
            if (key) reg_close_key(key);
        }
        if (round % 3 == 2) {  // changes after the idle point are lost in the crash
            boot_after(files);
            ASSERT_EQ(whole_registry(), at_idle) << "round " << round;
        }
        // The files are copied after the idle point, so the copy holds the journal records for
        // everything changed up to this point.
        idle();
        at_idle = whole_registry();
        files = files_now();
    }
    // A last crash after the final round's idle point.
    boot_after(files);
    EXPECT_EQ(whole_registry(), at_idle);
}

// Builds a base file followed by three idle points of journal records, then boots from the journal
// cut at every byte offset. Each boot must show one of the four known states, never a half-applied
// record.
TEST_F(JournalTest, AJournalCutAnywhereBootsTheStateOfAnIdlePoint) {
    HKEY key = create(u"Software\\Koru");
    set_sz(key, u"Before", u"base");
    reboot();  // the base file holds "Before"
    const std::string base = read_host_file(file());
    // states[0] is the base alone, states[1] to states[3] follow each idle point.
    std::vector<std::string> states = {whole_registry()};
    key = create(u"Software\\Koru");
    set_sz(key, u"First", u"one");
    set_dword(key, u"Count", 1);
    idle();
    states.push_back(whole_registry());
    reg_delete_value(key, u"Before");
    // A delete of a key that was never created, inside the same batch.
    reg_delete_key(HKEY_LOCAL_MACHINE, u"Software\\Koru\\Nothing");
    set_dword(create(u"Software\\Koru\\Sub"), u"Count", 2);
    idle();
    states.push_back(whole_registry());
    reg_delete_key(HKEY_LOCAL_MACHINE, u"Software\\Koru\\Sub");
    set_dword(key, u"Count", 3);
    idle();
    states.push_back(whole_registry());
    const std::string journal = read_host_file(root_ / "registry.journal");

    // Offset just past the header line, so any cut below it leaves the header partial.
    const std::size_t header = journal.find('\n') + 1;
    // From an empty journal (cut 0) up to the whole file (cut == size).
    for (std::size_t cut = 0; cut <= journal.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        boot_after({base, journal.substr(0, cut)});
        const std::string got = whole_registry();
        ASSERT_TRUE(std::find(states.begin(), states.end(), got) != states.end()) << got;
        // A record cut short is no damage; a cut header is (the header is written whole).
        EXPECT_EQ(std::filesystem::remove(root_ / "registry.journal.bad"), cut > 0 && cut < header);
    }

    // A damaged record: the records before it count, the journal is kept aside as it was.
    std::string damaged = journal;
    // Flips the 0x20 bit of one byte a fixed distance past the first "commit " marker. The boot is
    // expected to keep states[1] and set the whole journal aside unchanged.
    const std::size_t second = damaged.find("commit ") + 30;
    damaged[second] ^= 0x20;
    // Cleared so that exactly the reports of this boot are counted.
    reports_.clear();
    boot_after({base, damaged});
    EXPECT_EQ(whole_registry(), states[1]);
    EXPECT_EQ(read_host_file(root_ / "registry.journal.bad"), damaged);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("kept as " + (root_ / "registry.journal.bad").string()), std::string::npos)
        << reports_[0];

    // A torn tail is dropped at boot, so what comes after it is not hidden behind it.
    boot_after({base, journal.substr(0, journal.size() - 5)});
    // Dropping the last 5 bytes tears the final record, so the boot shows the state of the idle
    // point before it. The change made next must then survive another crash.
    EXPECT_EQ(whole_registry(), states[2]);
    set_dword(create(u"Software\\Koru"), u"After", 4);
    idle();
    // The files copied now contain the record written after the torn tail was dropped.
    boot_after(files_now());
    HKEY again = 0;
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"Software\\Koru", 0, &again), LONG(ERROR_SUCCESS));
    // The DWORD 4 reads back as its four little-endian bytes.
    EXPECT_EQ(query(again, u"After"), (std::vector<BYTE>{4, 0, 0, 0}));
}

// Puts back a journal from before registry.dat was rewritten. Its older v = 1 must not win over
// the newer base, and it must not be reported as damage.
TEST_F(JournalTest, AJournalLeftBehindByAnEarlierFileIsIgnored) {
    HKEY key = create(u"Software\\Koru");
    set_dword(key, u"v", 1);
    idle();
    const std::string old_journal = read_host_file(root_ / "registry.journal");
    set_dword(key, u"v", 2);
    halt();  // registry.dat is written; the crash comes before the journal restarts
    // Written after halt, because halt itself rewrites the files.
    write_host_file(root_ / "registry.journal", old_journal);
    boot();
    ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"Software\\Koru", 0, &key), LONG(ERROR_SUCCESS));
    // v is 2 from registry.dat, not 1 from the stale journal.
    EXPECT_EQ(query(key, u"v"), (std::vector<BYTE>{2, 0, 0, 0}));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(JournalTest, AChangedByteIsDamageKeptAsideNeverASilentDrop) {
    set_dword(create(u"Software\\Koru"), u"Base", 1);
    reboot();  // registry.dat holds Base
    set_dword(create(u"Software\\Koru"), u"Since", 2);
    idle();
    // The base holds Base and the journal holds only Since.
    const Crash files = files_now();
    // End of the journal's header line, so eol - 1 is its last character.
    const std::size_t eol = files.journal.find('\n');
    // Returns a copy with one byte replaced; at() throws if the offset is past the end.
    auto changed = [](std::string bytes, std::size_t at, char to) {
        bytes.at(at) = to;
        return bytes;
    };
    std::string newer = files.journal;
    // Swaps the header for one whose generation is one past the base file's, keeping the records
    // that follow it.
    newer.replace(0, eol + 1, journal_header(registry_file_generation(files.base) + 1));
    // Each case damages one file and gives the file expected to be set aside, Base as booted, and
    // whether Since was replayed. For the first case, "\"Base\"=4:01" + 10 points at the '1', so
    // the data becomes 4:02 and Base boots as 2.
    const struct {
        const char* what;
        Crash files;
        const char* kept;  // the file kept aside
        DWORD base;        // Base as booted
        bool since;        // whether the journal's change is there
    } cases[] = {
        {"a value digit of registry.dat",
         {changed(files.base, files.base.find("\"Base\"=4:01") + 10, '2'), files.journal},
         "registry.dat.bad",
         2,
         true},
        {"the journal's generation", {files.base, changed(files.journal, 13, '9')}, "registry.journal.bad", 1, false},
        {"the journal's checksum",
         {files.base, changed(files.journal, eol - 1, files.journal[eol - 1] == '0' ? '1' : '0')},
         "registry.journal.bad",
         1,
         false},
        {"a journal of a newer generation", {files.base, newer}, "registry.journal.bad", 1, false},
    };
    // Each case boots from its own files and must produce exactly one report naming the kept copy.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.clear();
        boot_after(c.files);
        HKEY key = 0;
        ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"Software\\Koru", 0, &key), LONG(ERROR_SUCCESS));
        EXPECT_EQ(query(key, u"Base"), (std::vector<BYTE>{BYTE(c.base), 0, 0, 0}));
        LONG rc = 0;
        query(key, u"Since", &rc);
        // Since is found only when the journal's records were replayed.
        EXPECT_EQ(rc, c.since ? LONG(ERROR_SUCCESS) : LONG(ERROR_FILE_NOT_FOUND));
        // One line names the copy, which holds the damaged bytes as they were.
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_NE(reports_[0].find("kept as " + (root_ / c.kept).string()), std::string::npos) << reports_[0];
        // The kept copy holds exactly the damaged bytes: the base for registry.dat.bad, the
        // journal otherwise.
        EXPECT_EQ(read_host_file(root_ / c.kept),
                  std::string_view(c.kept) == "registry.dat.bad" ? c.files.base : c.files.journal);
        // Removed so the next case starts with no .bad file.
        std::filesystem::remove(root_ / c.kept);
    }
}

// Writes files in the form used before generations, where the journal header carries a checksum. A
// journal whose checksum matches the base is replayed; one checksummed over other text is ignored,
// and neither case is reported.
TEST_F(JournalTest, FilesWrittenBeforeGenerationsAreReadAsBefore) {
    halt();
    const std::string base = "ce-registry 1\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=4:01000000\nend\n";
    const std::string records = journal_record("[HKEY_LOCAL_MACHINE\\A]\n\"w\"=4:02000000\n");
    for (const bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "the journal follows registry.dat" : "an older journal");
        // 64 bytes is more than the 13-character prefix, 16 hex digits, newline and terminator (31
        // in all).
        char header[64];
        std::snprintf(header, sizeof header, "ce-journal 1 %016llx\n",
                      static_cast<unsigned long long>(durable::checksum(follows ? base : "x")));
        // Both files are rewritten on every pass, because the halt at the end of the loop writes
        // the files again.
        write_host_file(file(), base);
        write_host_file(root_ / "registry.journal", header + records);
        reports_.clear();
        boot();
        HKEY key = 0;
        ASSERT_EQ(reg_open_key_ex(HKEY_LOCAL_MACHINE, u"A", 0, &key), LONG(ERROR_SUCCESS));
        EXPECT_EQ(query(key, u"v"), (std::vector<BYTE>{1, 0, 0, 0}));
        LONG rc = 0;
        query(key, u"w", &rc);
        EXPECT_EQ(rc, follows ? LONG(ERROR_SUCCESS) : LONG(ERROR_FILE_NOT_FOUND));
        EXPECT_TRUE(reports_.empty());
        halt();
    }
}

// The blobs come to 50 × 100 × 1000 = 5,000,000 bytes, so the base file must be larger than that.
TEST_F(JournalTest, WritesCostWhatChangedAndTheJournalIsFoldedInOnceItOutgrowsTheFile) {
    // About 5 MB in 50 keys of 100 values.
    const std::vector<BYTE> blob(1000, 0xAB);
    for (int k = 0; k < 50; ++k) {
        HKEY key = create((u"Big\\K" + from_utf8(std::to_string(k))).c_str());
        for (int v = 0; v < 100; ++v)
            reg_set_value_ex(key, from_utf8("v" + std::to_string(v)).c_str(), REG_BINARY, blob.data(),
                             DWORD(blob.size()));
    }
    // The reboot writes all of it into the base file.
    reboot();
    const auto base_size = std::filesystem::file_size(file());
    ASSERT_GT(base_size, 5'000'000u);
    HKEY key = create(u"Big\\K7");
    // Each small change must add fewer than 200 bytes to the journal and leave the base file's
    // size unchanged.
    for (DWORD i = 0; i < 20; ++i) {
        const auto before = std::filesystem::file_size(root_ / "registry.journal");
        set_dword(key, u"Counter", i);
        idle();
        EXPECT_LT(std::filesystem::file_size(root_ / "registry.journal") - before, 200u);
        EXPECT_EQ(std::filesystem::file_size(file()), base_size);
    }
    // The journal names the file written at the shutdown (in pieces): a crash now comes
    // back with every change.
    const std::string counted = whole_registry();
    // Crashing here brings back every counter change from the journal.
    boot_after(files_now());
    EXPECT_EQ(whole_registry(), counted);
    key = create(u"Big\\K7");
    // Changes as large as the file itself: it is rewritten whole and the journal restarts.
    for (int i = 0; i < 3; ++i) {
        // Three 2,000,000-byte values, each of which outgrows a journal meant to stay small next
        // to the base file.
        const std::vector<BYTE> big(2'000'000, BYTE(i));
        reg_set_value_ex(key, u"Huge", REG_BINARY, big.data(), DWORD(big.size()));
        idle();
    }
    idle();
    // A journal under 1000 bytes shows it was folded into the base file and restarted.
    EXPECT_LT(std::filesystem::file_size(root_ / "registry.journal"), 1000u);
    const Crash files = files_now();
    const std::string live = whole_registry();
    // The restarted journal together with the rewritten base file gives back the live state.
    boot_after(files);
    EXPECT_EQ(whole_registry(), live);
}

// A directory standing where a file should be makes reads fail. The boot must throw a BootError
// naming the path, leave the directory in place and set nothing aside. A root that is a regular
// file, or a path below one, must also fail the boot.
TEST_F(JournalTest, AFileThatCannotBeReadStopsTheBootAndIsLeftAlone) {
    halt();
    std::filesystem::remove(file());
    std::filesystem::remove(root_ / "registry.journal");
    for (const char* name : {"registry.dat", "registry.journal"}) {
        SCOPED_TRACE(name);
        std::filesystem::create_directory(root_ / name);  // reads fail with EISDIR
        DeviceConfig config;
        config.root = root_;
        try {
            // Constructing the Device is the boot.
            Device device(config);
            ADD_FAILURE() << "booted";
        } catch (const BootError& e) {
            EXPECT_NE(std::string(e.what()).find((root_ / name).string() + " cannot be read: "), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(std::filesystem::is_directory(root_ / name));
        // An unreadable file is not treated as damage, so no .bad copy is made.
        EXPECT_FALSE(std::filesystem::exists(root_ / (std::string(name) + ".bad")));
        // Removed so each name is tested on its own.
        std::filesystem::remove(root_ / name);
    }
    write_host_file(root_ / "file", "");
    DeviceConfig config;
    config.root = root_ / "file";
    EXPECT_THROW(Device device(config), BootError);
    config.root = root_ / "file" / "below";
    EXPECT_THROW(Device device(config), BootError);
}

}  // namespace
}  // namespace ce::test
