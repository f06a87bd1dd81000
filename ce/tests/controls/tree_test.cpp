// SysTreeView32 through taps and its messages: nodes opening and being selected, in
// what order the dialog hears of it and how, and what the tree answers.
#include "controls_fixture.h"

namespace ctltest {
namespace {

// Control id of the tree; told writes notes in the same "notify 40 ..." form.
constexpr int kTree = 40;

// The action is appended so a note shows the expand action or the selection's cause.
std::string told(UINT code, UINT action) {
    return "notify 40 " + std::to_string(int(code)) + " " + std::to_string(action);
}

// With cChildren 1 a node gets a button before it has children; hInsertAfter is left for callers
// to set.
TVINSERTSTRUCT node_record(HTREEITEM parent, const char16_t* text, int children = 0) {
    TVINSERTSTRUCT in;
    in.hParent = parent;
    in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    in.item.pszText = const_cast<char16_t*>(text);
    in.item.cChildren = children;
    return in;
}

// A folder tree as the file dialog fills it: each folder shows with one placeholder
// child, replaced by its subfolders (two, each with its own placeholder) as it opens.
BOOL folder_filling_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Only TVN_ITEMEXPANDING is handled here; every message still goes on to noting_proc, which
    // notes it and may refuse it.
    if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == TVN_ITEMEXPANDING) {
        const auto* nm = reinterpret_cast<const NMTREEVIEW*>(l);
        const HWND tree = nm->hdr.hwndFrom;
        const HTREEITEM node = nm->itemNew.hItem;
        // Asked again at each use because the first child changes once the placeholder is deleted.
        const auto child = [&] {
            return reinterpret_cast<HTREEITEM>(
                send_message(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)));
        };
        // Collapsing and opening a node with no children do nothing here.
        if (nm->action == TVE_EXPAND && child()) {
            char16_t text[32] = {};
            TVITEM item;
            item.mask = TVIF_TEXT;
            item.hItem = child();
            item.pszText = text;
            item.cchTextMax = 32;
            send_message(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
            // Only a node whose first child is the placeholder is filled; after filling, the first
            // child is "Sub A", so reopening adds nothing twice.
            if (std::u16string(text) == u"\\Empty") {
                send_message(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child()));
                // Inserted with TVI_SORT, so "Sub B" goes in first and "Sub A" sorts before it.
                for (const char16_t* name : {u"Sub B", u"Sub A"}) {
                    TVINSERTSTRUCT in = node_record(node, name);
                    in.hInsertAfter = TVI_SORT;
                    const auto sub = reinterpret_cast<HTREEITEM>(
                        send_message(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
                    TVINSERTSTRUCT empty = node_record(sub, u"\\Empty");
                    send_message(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&empty));
                }
            }
        }
    }
    return noting_proc(h, m, w, l);
}

class TreeTest : public ControlsTest {
protected:
    // Five nodes: My Documents with Notes sorted before Pictures, and Windows with Fonts.
    void SetUp() override {
        ControlsTest::SetUp();
        // The dialog's procedure comes from proc_, which a derived fixture may set before this
        // runs.
        open(dialog(), proc_);
        documents_ = add(nullptr, u"My Documents");
        add(documents_, u"Pictures");
        add(documents_, u"Notes", TVI_SORT);
        windows_ = add(nullptr, u"Windows");
        add(windows_, u"Fonts");
    }
    DialogTemplate dialog() {
        DialogTemplate t;
        t.cx = 150;
        t.cy = 200;
        t.items = {
            item_of(WC_TREEVIEW, u"", kTree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER, 4, 140, 120)};
        return t;
    }
    HTREEITEM add(HTREEITEM parent, const char16_t* text, HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCT in;
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT | TVIF_PARAM;
        in.item.pszText = const_cast<char16_t*>(text);
        // The first character of the text rides along as the node's lParam.
        in.item.lParam = LPARAM(text[0]);
        return reinterpret_cast<HTREEITEM>(send(kTree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    // A null start node serves TVGN_CARET and TVGN_ROOT, which need none.
    HTREEITEM next(WPARAM how, HTREEITEM h = nullptr) {
        return reinterpret_cast<HTREEITEM>(send(kTree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(h)));
    }
    // Returns "!" when the tree refuses the handle; count bounds the reply, so 3 gives "No" plus
    // its terminator.
    std::string text_of(HTREEITEM h, int count = 64) {
        char16_t text[64] = {};
        TVITEM item;
        item.mask = TVIF_TEXT;
        item.hItem = h;
        item.pszText = text;
        item.cchTextMax = count;
        if (!send(kTree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) return "!";
        return to_utf8(text);
    }
    // Keeps each dump line from "node " onward, dropping the indentation before it.
    std::vector<std::string> node_lines() {
        std::vector<std::string> out;
        for (const auto& line : ui_driver::dump(device()))
            if (line.find("node ") != std::string::npos) out.push_back(line.substr(line.find("node ")));
        return out;
    }
    HTREEITEM documents_ = nullptr, windows_ = nullptr;
    DLGPROC proc_ = noting_proc;
};

class FolderTreeTest : public TreeTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which opens the dialog with proc_.
        proc_ = folder_filling_proc;
        TreeTest::SetUp();
    }
};

TEST_F(FolderTreeTest, ANodeFilledAsItOpensShowsWhatItsParentPutThere) {
    TVINSERTSTRUCT card = node_record(nullptr, u"Storage Card");
    const auto node = reinterpret_cast<HTREEITEM>(send(kTree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&card)));
    TVINSERTSTRUCT empty = node_record(node, u"\\Empty");
    send(kTree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&empty));
    // Each open replaces the placeholder with Sub A and Sub B; closed nodes list no children, so
    // Sub B and My Documents show none.
    ASSERT_TRUE(ui_driver::select(device(), item(kTree), u"Storage Card\\Sub A\\Sub B"));
    EXPECT_EQ(node_lines(), (std::vector<std::string>{
                                "node \"My Documents\"", "node \"Windows\"", "node \"Storage Card\" expanded",
                                "node \"Storage Card\\Sub A\" expanded", "node \"Storage Card\\Sub A\\Sub A\"",
                                "node \"Storage Card\\Sub A\\Sub B\" selected", "node \"Storage Card\\Sub B\""}));
    // A node with children to come has a button before it has any.
    TVINSERTSTRUCT later = node_record(nullptr, u"Later", 1);
    const auto later_node = reinterpret_cast<HTREEITEM>(
        send(kTree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&later)));
    // TRUE with no children yet; the filling procedure finds no child and adds nothing.
    EXPECT_EQ(send(kTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(later_node)), TRUE);
}

TEST_F(TreeTest, ATapOpensThenSelectsAndTheMessageSaysItsActionUnknown) {
    notes();
    ASSERT_TRUE(ui_driver::pick_node(device(), item(kTree), u"My Documents\\Pictures"));
    auto said = notes("notify");
    // The first notification is the tree taking focus, not part of the tap's sequence.
    said.erase(said.begin());  // the tree took the focus
    // The closed parent is opened by mouse first, then the selection follows with TVC_BYMOUSE.
    EXPECT_EQ(said, (std::vector<std::string>{told(TVN_ITEMEXPANDING, TVE_EXPAND), told(TVN_ITEMEXPANDED, TVE_EXPAND),
                                              told(TVN_SELCHANGING, TVC_BYMOUSE), told(TVN_SELCHANGED, TVC_BYMOUSE)}));
    EXPECT_EQ(text_of(next(TVGN_CARET)), "Pictures");

    // A message-made selection gives TVC_UNKNOWN as its cause.
    EXPECT_EQ(send(kTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(windows_)), TRUE);
    EXPECT_EQ(notes("notify"),
              (std::vector<std::string>{told(TVN_SELCHANGING, TVC_UNKNOWN), told(TVN_SELCHANGED, TVC_UNKNOWN)}));
    // Up from Windows lands on Pictures, the last child of the open My Documents.
    key(VK_UP);  // the row above: the last shown child of My Documents
    EXPECT_EQ(notes("notify"),
              (std::vector<std::string>{told(TVN_SELCHANGING, TVC_BYKEYBOARD), told(TVN_SELCHANGED, TVC_BYKEYBOARD)}));
    EXPECT_EQ(text_of(next(TVGN_CARET)), "Pictures");
}

TEST_F(TreeTest, TheParentMayKeepANodeClosedOrTheSelectionWhereItIs) {
    notes_.refuse = TVN_ITEMEXPANDING;
    // A refused TVN_ITEMEXPANDING makes TVM_EXPAND return FALSE and keeps the children hidden.
    EXPECT_EQ(send(kTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(documents_)), FALSE);
    EXPECT_FALSE(ui_driver::pick_node(device(), item(kTree), u"My Documents\\Notes"));
    EXPECT_EQ(node_lines(), (std::vector<std::string>{"node \"My Documents\"", "node \"Windows\""}));
    notes_.refuse = TVN_SELCHANGING;
    // A refused change leaves no selection at all.
    EXPECT_EQ(send(kTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(windows_)), FALSE);
    EXPECT_EQ(next(TVGN_CARET), nullptr);
    // A node with no children has nothing to open.
    notes_.refuse = 0;
    notes();
    // Fonts has no children: FALSE, and the parent hears nothing.
    EXPECT_EQ(send(kTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(next(TVGN_CHILD, windows_))), FALSE);
    EXPECT_TRUE(notes("notify").empty());
}

TEST_F(TreeTest, NodesAreFoundReadAndRemovedByTheirHandles) {
    const HTREEITEM notes_node = next(TVGN_CHILD, documents_);
    EXPECT_EQ(text_of(notes_node), "Notes");  // sorted in before Pictures
    EXPECT_EQ(text_of(next(TVGN_NEXT, notes_node)), "Pictures");
    EXPECT_EQ(next(TVGN_PARENT, notes_node), documents_);
    EXPECT_EQ(next(TVGN_ROOT), documents_);
    EXPECT_EQ(next(TVGN_NEXT, windows_), nullptr);
    EXPECT_EQ(text_of(notes_node, 3), "No");  // a reply fits the caller's count
    EXPECT_EQ(send(kTree, TVM_GETCOUNT), 5);

    send(kTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(notes_node));  // opens its parent
    EXPECT_EQ(node_lines(),
              (std::vector<std::string>{"node \"My Documents\" expanded", "node \"My Documents\\Notes\" selected",
                                        "node \"My Documents\\Pictures\"", "node \"Windows\""}));
    // Deleting My Documents takes its two children too: 5 less 3 leaves 2, and the selected Notes
    // goes with them.
    EXPECT_EQ(send(kTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(documents_)), TRUE);
    EXPECT_EQ(send(kTree, TVM_GETCOUNT), 2);
    EXPECT_EQ(next(TVGN_CARET), nullptr);
    // Gone handles fail cleanly and are never handed out again.
    EXPECT_EQ(text_of(notes_node), "!");
    EXPECT_EQ(send(kTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(notes_node)), FALSE);
    // documents_ was deleted as well, so it cannot be opened.
    EXPECT_EQ(send(kTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(documents_)), FALSE);
    EXPECT_NE(add(nullptr, u"New"), notes_node);
    // A deleted parent cannot take children: the insert returns null.
    EXPECT_EQ(add(documents_, u"Orphan"), nullptr);
}

}  // namespace
}  // namespace ctltest
