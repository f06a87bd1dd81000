// Property sheets driven as a user drives them: which page hears what, in which order,
// when pages are shown, left, applied and reset; the same through the MFC classes.
#include <algorithm>

#include "ce/mfc.h"
#include "ce/process_local.h"
#include "ce/propsheet.h"
#include "ce/system.h"
#include "controls_fixture.h"

namespace ctltest {
namespace {

// What one page answers and whom it tells.
struct PageSpy {
    // Prefix of every note the page writes, as in "first init" or "second apply".
    std::string name;
    Notes* notes = nullptr;
    // Stored as the page's answer to leaving it; TRUE keeps the page in front, so its tab does not
    // change and PSM_SETCURSEL returns FALSE.
    LRESULT kill_answer = 0;   // to PSN_KILLACTIVE
    // PSNRET_INVALID_NOCHANGEPAGE here keeps the sheet open after OK and brings this page back to
    // the front.
    LRESULT apply_answer = 0;  // to PSN_APPLY
};

// Gives the four page notifications a word each; any other code is written as its number, so an
// unexpected notification still shows in the notes and fails the comparisons.
std::string code_word(UINT code) {
    switch (code) {
        case PSN_SETACTIVE:
            return "setactive";
        case PSN_KILLACTIVE:
            return "killactive";
        case PSN_APPLY:
            return "apply";
        case PSN_RESET:
            return "reset";
        default:
            return std::to_string(int(code));
    }
}

// Dialog procedure shared by both pages; each page finds its own spy through the lParam that
// open_sheet put in its PROPSHEETPAGE record.
BOOL spy_page_proc(HWND h, UINT m, WPARAM, LPARAM l) {
    if (m == WM_INITDIALOG) {
        auto* spy = reinterpret_cast<PageSpy*>(reinterpret_cast<const PROPSHEETPAGE*>(l)->lParam);
        set_window_long(h, DWL_USER, reinterpret_cast<LONG_PTR>(spy));
        spy->notes->add(spy->name + " init");
        return TRUE;
    }
    // Before WM_INITDIALOG has stored the spy, DWL_USER reads null and the message is left
    // unhandled.
    auto* spy = reinterpret_cast<PageSpy*>(get_window_long(h, DWL_USER));
    if (!spy || m != WM_NOTIFY) return FALSE;
    const UINT code = reinterpret_cast<const NMHDR*>(l)->code;
    spy->notes->add(spy->name + " " + code_word(code));
    // The answer goes in DWL_MSGRESULT because a dialog procedure's return value only says whether
    // it handled the message; returning TRUE makes the sheet read this value.
    set_window_long(h, DWL_MSGRESULT,
                    code == PSN_KILLACTIVE ? spy->kill_answer
                    : code == PSN_APPLY    ? spy->apply_answer
                                           : 0);
    return TRUE;
}

// Ids 101 and 102 are the page's only tab stops, and the static 100 has none, so focus lands on
// 101 when a page comes to the front.
DialogTemplate page_template(const char16_t* title, const char16_t* label) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION;
    t.title = title;
    t.items = {item_of(WC_STATIC, label, 100, 0, 40),
               item_of(WC_BUTTON, u"Option", 101, BS_AUTOCHECKBOX | WS_TABSTOP, 60),
               item_of(WC_BUTTON, u"Other", 102, BS_AUTOCHECKBOX | WS_TABSTOP, 80)};
    return t;
}

// The sheet's subclass: notes the commands and setting changes before the sheet's own
// procedure has them.
struct SheetHook {
    // Set inside the sheet's own process, in the spawned lambda, before the sheet exists.
    Notes* notes = nullptr;
    // The sheet's own procedure, saved at subclassing; every message is passed on to it.
    WNDPROC sheet = nullptr;
};
const ProcessLocal<SheetHook> hook;

// Notes are written before the sheet's procedure runs, so "sheet command 1" comes ahead of the
// page notes that OK causes.
LRESULT hooked_sheet(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) hook->notes->add("sheet command " + std::to_string(LOWORD(w)));
    if (m == WM_SETTINGCHANGE) hook->notes->add("sheet settingchange " + std::to_string(w));
    return call_window_proc(hook->sheet, h, m, w, l);
}

// Called through PSH_USECALLBACK; on PSCB_INITIALIZED it swaps in hooked_sheet and keeps the old
// procedure. Its note precedes "first init", so this happens before the first page is made.
int subclass_sheet(HWND sheet, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED) {
        hook->notes->add("sheet initialized");
        hook->sheet = reinterpret_cast<WNDPROC>(
            set_window_long(sheet, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&hooked_sheet)));
    }
    return 0;
}

class PropertySheetTest : public ControlsTest {
protected:
    // Runs a sheet of the two spies in a process of its own and waits until it shows.
    void open_sheet() {
        // The pages note into the fixture's notes_, so the spies must point there before the sheet
        // sends anything.
        for (PageSpy* spy : {&first_, &second_}) spy->notes = &notes_;
        // The sheet runs in its own process; property_sheet blocks until the sheet closes, and its
        // return lands in result_ for finish to read.
        pid_ = spawn([this] {
            hook->notes = &notes_;
            const DialogTemplate general = page_template(u"General", u"First page");
            const DialogTemplate more = page_template(u"More", u"Second page");
            // Page 1 is copied from page 0, so the two differ only in template and spy.
            PROPSHEETPAGE pages[2];
            pages[0].dwFlags = PSP_DLGINDIRECT;
            pages[0].pResource = &general;
            pages[0].pfnDlgProc = spy_page_proc;
            pages[0].lParam = reinterpret_cast<LPARAM>(&first_);
            pages[1] = pages[0];
            pages[1].pResource = &more;
            pages[1].lParam = reinterpret_cast<LPARAM>(&second_);
            PROPSHEETHEADER header;
            header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
            header.pszCaption = u"Sheet";
            header.nPages = 2;
            header.ppsp = pages;
            header.pfnCallback = subclass_sheet;
            // Left at -2 until the sheet closes; -2 is neither 1 (OK) nor 0 (escape), so a sheet
            // that never returns fails either check.
            result_ = property_sheet(&header);
        });
        // Waiting for idle lets the first page be made and noted before a test reads the notes.
        device().wait_idle();
    }
    // The sheet is found as the foreground window, which holds only while nothing else is in front
    // of it.
    HWND sheet() {
        HostScope scope(device());
        return get_foreground_window();
    }
    LRESULT to_sheet(UINT message, WPARAM w = 0, LPARAM l = 0) {
        HostScope scope(device());
        return send_message(sheet(), message, w, l);
    }
    HWND tabs() { return HWND(to_sheet(PSM_GETTABCONTROL)); }
    // After the sheet's process ends, result_ holds property_sheet's return.
    INT_PTR finish() {
        device().wait_process(pid_);
        return result_;
    }

    PageSpy first_{"first"}, second_{"second"};
    INT_PTR result_ = -2;
};

TEST_F(PropertySheetTest, OkAppliesThePagesMadeSoFarInPageOrder) {
    open_sheet();
    // Only page 0 is made at open; the second page has no init note yet.
    EXPECT_EQ(notes(), (std::vector<std::string>{"sheet initialized", "first init", "first setactive"}));
    EXPECT_EQ(to_sheet(PSM_INDEXTOHWND, 1), 0);  // not made before it shows
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(finish(), 1);
    // OK comes as command 1; only the page in front is asked to leave, and only the pages made so
    // far are applied, so the never-shown second page hears nothing.
    EXPECT_EQ(notes(), (std::vector<std::string>{"sheet command 1", "first killactive", "first apply"}));

    open_sheet();
    // Drains the opening notes so the next comparison sees only the tab change.
    notes();
    ASSERT_TRUE(ui_driver::choose_tab(device(), tabs(), 1));
    // The old page is asked to leave before the new one is made and activated.
    EXPECT_EQ(notes(), (std::vector<std::string>{"first killactive", "second init", "second setactive"}));
    EXPECT_EQ(HWND(to_sheet(PSM_GETCURRENTPAGEHWND)), HWND(to_sheet(PSM_INDEXTOHWND, 1)));
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(finish(), 1);
    // Apply follows page order, not the order pages were shown: first applies before second even
    // though second is in front.
    EXPECT_EQ(notes(),
              (std::vector<std::string>{"sheet command 1", "second killactive", "first apply", "second apply"}));
}

TEST_F(PropertySheetTest, PagesThatRefuseKeepTheirTabOrTheSheetOpen) {
    first_.kill_answer = TRUE;
    open_sheet();
    notes();
    // Its result is not checked because the refused change leaves the tab where it was.
    ui_driver::choose_tab(device(), tabs(), 1);
    EXPECT_EQ(notes(), std::vector<std::string>{"first killactive"});
    {
        HostScope scope(device());
        EXPECT_EQ(send_message(tabs(), TCM_GETCURSEL, 0, 0), 0);
    }
    // PSM_SETCURSEL asks the page too and reports the refusal as FALSE.
    EXPECT_EQ(to_sheet(PSM_SETCURSEL, 1), FALSE);
    first_.kill_answer = 0;
    EXPECT_EQ(to_sheet(PSM_SETCURSEL, 1), TRUE);
    second_.apply_answer = PSNRET_INVALID_NOCHANGEPAGE;
    notes();
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_TRUE(device().is_running(pid_));
    // First applied before second refused; the sheet then reactivates second and stays running.
    EXPECT_EQ(notes(), (std::vector<std::string>{"sheet command 1", "second killactive", "first apply", "second apply",
                                                 "second setactive"}));
    // Escape: every page made is reset, and the sheet gives 0.
    key(VK_ESCAPE);
    // Escape arrives as command 2 and the sheet returns 0.
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(notes(), (std::vector<std::string>{"sheet command 2", "first reset", "second reset"}));
}

TEST_F(PropertySheetTest, TabGoesOverThePageInFrontAndOnToTheTabs) {
    open_sheet();
    // Reads a control on a made page; PSM_INDEXTOHWND gives 0 for a page not yet shown, so page 1
    // is read only after its tab is chosen.
    const auto item = [&](int page, int id) {
        const HWND made = HWND(to_sheet(PSM_INDEXTOHWND, WPARAM(page)));
        HostScope scope(device());
        return get_dlg_item(made, id);
    };
    EXPECT_EQ(focus(), item(0, 101));
    // Forward through the page and the tabs, around; back the other way.
    for (const HWND next : {item(0, 102), tabs(), item(0, 101)}) {
        key(VK_TAB);
        EXPECT_EQ(focus(), next);
    }
    for (const HWND next : {tabs(), item(0, 102), item(0, 101)}) {
        key(VK_TAB, true);
        EXPECT_EQ(focus(), next);
    }
    // Only the page in front has stops: the hidden one is passed over.
    ASSERT_TRUE(ui_driver::choose_tab(device(), tabs(), 1));
    // Choosing a tab puts focus on the new page's first stop.
    EXPECT_EQ(focus(), item(1, 101));
    for (const HWND next : {item(1, 102), tabs(), item(1, 101)}) {
        key(VK_TAB);
        EXPECT_EQ(focus(), next);
    }
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(finish(), 1);
}

TEST_F(PropertySheetTest, TheSheetFillsTheScreenAboveItsBottomTabsAndTurnsWithIt) {
    open_sheet();
    const auto screen = ui_driver::dump(device());
    ASSERT_GE(screen.size(), 4u);
    // The sheet starts at y 26 and is 268 high, so its bottom at 294 meets the 26-high bar that
    // ends at 320.
    EXPECT_NE(screen[0].find("Dialog \"Sheet\" 0,26 240x268"), std::string::npos) << screen[0];
    // An empty bar of its own under it, so nothing behind shows there.
    EXPECT_TRUE(std::any_of(screen.begin(), screen.end(), [](const std::string& l) {
        return l.find("MenuBar \"\" 0,294 240x26") != std::string::npos;
    }));
    {
        HostScope scope(device());
        RECT t;
        get_window_rect(tabs(), &t);
        // The tabs reach the work area's bottom and the page ends where the tabs begin.
        EXPECT_EQ(t.bottom, work_area(device(), false).bottom);
        EXPECT_TRUE(get_window_long(tabs(), GWL_STYLE) & TCS_BOTTOM);
        RECT page;
        get_window_rect(HWND(send_message(sheet(), PSM_GETCURRENTPAGEHWND, 0, 0)), &page);
        EXPECT_EQ(page.bottom, t.top);
    }
    notes();
    {
        HostScope scope(device());
        set_display_orientation(device(), DMDO_90);
    }
    device().wait_idle();
    // hooked_sheet notes WM_SETTINGCHANGE with the orientation flag as wParam.
    EXPECT_EQ(notes(), std::vector<std::string>{"sheet settingchange " + std::to_string(SETTINGCHANGE_ORIENTATION)});
    HostScope scope(device());
    RECT t;
    get_window_rect(tabs(), &t);
    // After turning, the tabs span the 320 that was the screen's height before.
    EXPECT_EQ(t.right, 320);
    EXPECT_EQ(t.bottom, work_area(device(), false).bottom);
}

// ---- the same through the MFC classes
namespace mfc_sheet {

// Dialog resource ids for the two pages, and the command id of the button each page makes.
constexpr int kMainTemplate = 134, kMoreTemplate = 138, kSwitch = 1001;

class NotingPage : public CPropertyPage {
public:
    NotingPage(UINT id, std::string name, Notes& notes) : CPropertyPage(id), name_(std::move(name)), notes_(notes) {}

    // The base runs first, then the button is made as a child of m_hWnd, so a click on it reaches
    // OnCommand with kSwitch.
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        // Controls made here, as the configuration program's pages make theirs.
        create_window_ex(0, WC_BUTTON, u"Turn on " + from_utf8(name_), WS_CHILD | WS_VISIBLE, 45, 150, 150, 20, m_hWnd,
                         HMENU(kSwitch), 0, nullptr);
        notes_.add(name_ + " init");
        return TRUE;
    }
    // Commands are noted and taken here without reaching the base class.
    BOOL OnCommand(WPARAM w, LPARAM) override {
        notes_.add(name_ + " command " + std::to_string(LOWORD(w)));
        return TRUE;
    }
    // The test taps the page at 220,130 and expects those same numbers in the note.
    void OnLButtonDown(UINT, POINT p) override {
        notes_.add(name_ + " tap " + std::to_string(p.x) + "," + std::to_string(p.y));
    }

protected:
    // Notifications are noted before the base handles them, as spy_page_proc does for the plain
    // pages.
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == WM_NOTIFY) notes_.add(name_ + " " + code_word(reinterpret_cast<const NMHDR*>(l)->code));
        return CPropertyPage::WindowProc(m, w, l);
    }

private:
    std::string name_;
    Notes& notes_;
};

class NotingSheet : public CPropertySheet {
public:
    explicit NotingSheet(Notes& notes) : CPropertySheet(u"Keyloom"), notes_(notes) {}

protected:
    // Plays hooked_sheet's part for MFC; overriding WindowProc needs no PSH_USECALLBACK
    // subclassing.
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
        if (m == WM_COMMAND) notes_.add("sheet command " + std::to_string(LOWORD(w)));
        if (m == WM_SETTINGCHANGE) notes_.add("sheet settingchange " + std::to_string(w));
        return CPropertySheet::WindowProc(m, w, l);
    }

private:
    Notes& notes_;
};

}  // namespace mfc_sheet

TEST_F(PropertySheetTest, MfcPagesAndSheetHearTheirMessagesInOrder) {
    using namespace mfc_sheet;
    // Templates are keyed by resource type and id, matching the ids the pages are built with.
    ProgramImage image;
    image.resources[{RT_DIALOG, kMainTemplate}] = page_template(u"Main", u"The main page");
    image.resources[{RT_DIALOG, kMoreTemplate}] = page_template(u"Languages", u"Languages");
    // The sheet and pages live on this entry's stack until DoModal returns; notes_ is shared with
    // the test.
    image.entry = [this](Instance, std::u16string_view, int) {
        NotingSheet sheet(notes_);
        NotingPage main(kMainTemplate, "main", notes_), languages(kMoreTemplate, "languages", notes_);
        sheet.AddPage(&main);
        sheet.AddPage(&languages);
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(1), &languages);
        // Index 2 is past the last page, so no page is returned.
        EXPECT_EQ(sheet.GetPage(2), nullptr);
        result_ = sheet.DoModal();
        // After DoModal the sheet's window is gone and m_hWnd reads 0.
        EXPECT_EQ(sheet.m_hWnd, 0u);
        return 0;
    };
    device().install_program(u"\\Windows\\keyloom.exe", std::move(image));
    pid_ = device().start(u"\\Windows\\keyloom.exe");
    device().wait_idle();
    // No "sheet initialized" here; that note came from the callback that this sheet does not use.
    EXPECT_EQ(notes(), (std::vector<std::string>{"main init", "main setactive"}));
    EXPECT_EQ(focus(), ui_driver::find_control(device(), 0, u"Option"));  // the page's first stop

    ASSERT_TRUE(ui_driver::click(device(), ui_driver::find_control(device(), 0, u"Turn on main")));
    HWND page;
    {
        HostScope scope(device());
        page = HWND(send_message(get_foreground_window(), PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // The tap goes to the page in front, taken from the foreground sheet.
    ASSERT_TRUE(ui_driver::tap(device(), page, POINT{220, 130}));
    EXPECT_EQ(notes(), (std::vector<std::string>{"main command " + std::to_string(kSwitch), "main tap 220,130"}));

    ASSERT_TRUE(ui_driver::choose_tab(device(), tabs(), 1));
    EXPECT_NE(ui_driver::find_control(device(), 0, u"Turn on languages"), 0u);
    {
        HostScope scope(device());
        set_display_orientation(device(), DMDO_90);
    }
    device().wait_idle();
    // The orientation change is noted by the sheet after the tab change has run its course.
    EXPECT_EQ(notes(), (std::vector<std::string>{"main killactive", "languages init", "languages setactive",
                                                 "sheet settingchange " + std::to_string(SETTINGCHANGE_ORIENTATION)}));
    ASSERT_TRUE(ui_driver::press_ok(device()));
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(notes(),
              (std::vector<std::string>{"sheet command 1", "languages killactive", "main apply", "languages apply"}));
}

}  // namespace
}  // namespace ctltest
