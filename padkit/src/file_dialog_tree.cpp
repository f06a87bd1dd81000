/*
 * Runs the path box's drop-down folder tree. The constructor subclasses the tree view and stores
 * `this` in its user data so that the static Proc can find the object; the destructor restores the
 * old procedure while the window still exists. Show clears the tree and the icon cache, adds the
 * root's subfolders, each with a placeholder child, and then walks the wanted folder name by name.
 * Expand replaces a node's placeholder with the node's real subfolders before FindChild searches
 * it. PathOf rebuilds a path from node texts, so each text must be the folder's own name.
 */
#include "file_dialog_tree.h"

#include <algorithm>

#include "ce/dialog.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/input.h"
#include "ce/system.h"
#include "ce/text.h"
#include "file_dialog_folder.h"
#include "padkit/dialog_base.h"
#include "utility/suite_utils.h"

namespace padkit {
namespace {

// Expand treats a first child with this text as a node whose folders are not yet read.
constexpr std::u16string_view kPlaceholder = u"\\Empty";
// The fixed place and sizes Place uses on screens that are not narrow, picked by portrait or
// landscape.
constexpr int kX = 39, kY = 54, kWidthPortrait = 168, kWidthLandscape = 245;
constexpr int kHeightPortrait = 214, kHeightLandscape = 134;  // down to the menu bar

// Reads back the pointer stored by the constructor; it is null once the destructor has cleared it.
FolderTree* Of(ce::HWND tree) { return reinterpret_cast<FolderTree*>(ce::get_window_long(tree, ce::GWL_USERDATA)); }

}  // namespace

FolderTree::FolderTree(ce::HWND tree, ce::HWND box) : tree_(tree), box_(box) {
    const int small = ce::get_system_metrics(ce::SM_CXSMICON);
    // Square images of the small-icon size, masked, starting empty and growing by one at a time.
    images_ = ce::image_list_create(small, small, ce::ILC_MASK, 0, 1);
    ce::send_message(tree_, ce::TVM_SETIMAGELIST, ce::TVSIL_NORMAL, ce::LPARAM(images_));
    // User data is set before Proc is swapped in, so every message Proc receives finds the object;
    // `proc_` keeps the old procedure for all messages passed on.
    ce::set_window_long(tree_, ce::GWL_USERDATA, ce::LONG_PTR(this));
    proc_ = reinterpret_cast<ce::WNDPROC>(
        ce::set_window_long(tree_, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(&Proc)));
}

FolderTree::~FolderTree() {
    if (ce::is_window(tree_)) {
        ce::set_window_long(tree_, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(proc_));
        ce::set_window_long(tree_, ce::GWL_USERDATA, 0);
    }
    ce::image_list_destroy(images_);
}

ce::LRESULT FolderTree::Proc(ce::HWND tree, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam) {
    FolderTree* self = Of(tree);
    // Once the destructor has cleared the pointer, messages go to the default window procedure.
    if (!self) return ce::def_window_proc(tree, message, wparam, lparam);
    // Hides on focus loss but does not return, so the tree's own procedure still sees the message.
    if (message == ce::WM_KILLFOCUS) self->Hide();
    // Tab and Shift+Tab go on from the path box: the tree, put in front of every control
    // so that it shows over them, would otherwise lead Tab back to the first one.
    if (message == ce::WM_GETDLGCODE)
        return ce::call_window_proc(self->proc_, tree, message, wparam, lparam) | ce::DLGC_WANTTAB;
    if (message == ce::WM_KEYDOWN && wparam == ce::VK_TAB) {
        // The high bit of the key state is set while Shift is held down.
        const bool back = ce::get_key_state(ce::VK_SHIFT) & 0x8000;
        // Counting from `box_` rather than the tree puts the focus on the control before or after
        // the path box.
        ce::set_focus(ce::get_next_dlg_tab_item(ce::get_parent(tree), self->box_, back));
        return 0;
    }
    if (message == ce::WM_LBUTTONDOWN) {
        // A tap on the selected folder's name keeps it and closes the tree.
        ce::TVHITTESTINFO hit;
        hit.pt = {ce::GET_X_LPARAM(lparam), ce::GET_Y_LPARAM(lparam)};
        ce::send_message(tree, ce::TVM_HITTEST, 0, ce::LPARAM(&hit));
        // A tap anywhere else, or on another item, falls through to the tree's own handling, which
        // selects that item.
        if (hit.hItem && (hit.flags & ce::TVHT_ONITEMLABEL) && hit.hItem == self->Next(nullptr, ce::TVGN_CARET)) {
            self->Hide();
            return 0;
        }
    }
    return ce::call_window_proc(self->proc_, tree, message, wparam, lparam);
}

void FolderTree::Show(std::u16string_view folder) {
    // Deleting TVI_ROOT removes every node, and removing image -1 empties the image list, so
    // `icons_` must be cleared too or it would map to indices that no longer exist.
    ce::send_message(tree_, ce::TVM_DELETEITEM, 0, ce::LPARAM(ce::TVI_ROOT));
    ce::image_list_remove(images_, -1);
    icons_.clear();
    // Top-level paths are "\" plus the name, the same form PathOf gives.
    for (const std::u16string& name : SubFolders(u"\\")) AddNode(ce::TVI_ROOT, name, u"\\" + name);
    Place();
    // Open the way down to the folder and select it.
    ce::HTREEITEM node = nullptr;
    // For "\My Documents\Work": the leading "\" is skipped and "My Documents" is found among the
    // top nodes with nothing to read. Then, with "\Work" left, the found node is read and opened
    // and "Work" is found under it. The walk stops at the first name not found, keeping the
    // deepest match.
    while (!folder.empty()) {
        const std::size_t start = folder.find_first_not_of(u"\\/");
        // Only separators are left, as after a trailing "\".
        if (start == std::u16string_view::npos) break;
        folder.remove_prefix(start);
        const std::size_t end = std::min(folder.find_first_of(u"\\/"), folder.size());
        // A node holds only its placeholder until it is read: read it before looking in it.
        if (node) Expand(node);
        const ce::HTREEITEM child = FindChild(node, folder.substr(0, end));
        if (!child) break;
        // The parent is opened on screen only after its child has been found.
        if (node) ce::send_message(tree_, ce::TVM_EXPAND, ce::TVE_EXPAND, ce::LPARAM(node));
        node = child;
        folder.remove_prefix(end);
    }
    // When not even the first name is found, this call selects nothing.
    if (node) ce::send_message(tree_, ce::TVM_SELECTITEM, ce::TVGN_CARET, ce::LPARAM(node));
    // Raising the tree to the top of the order lets it show over the dialog's other controls.
    ce::set_window_pos(tree_, ce::HWND_TOP, 0, 0, 0, 0, ce::SWP_NOMOVE | ce::SWP_NOSIZE);
    ce::show_window(tree_, ce::SW_SHOW);
    ce::set_focus(tree_);
}

void FolderTree::Hide() { ce::show_window(tree_, ce::SW_HIDE); }

void FolderTree::Place() {
    const int layout = GetScreenLayout();
    const bool portrait = layout == kScreenLayoutPortrait;
    if (DialogBase::NarrowScreen()) {
        // Over the path box, as wide as it, down to the dialog's bottom.
        const ce::HWND dialog = ce::get_parent(tree_);
        ce::RECT box{}, client{};
        ce::get_window_rect(box_, &box);
        // Converts the box's two corners from screen coordinates to the dialog's client
        // coordinates.
        ce::map_window_points(0, dialog, reinterpret_cast<ce::POINT*>(&box), 2);
        ce::get_client_rect(dialog, &client);
        // The height runs from the box's top to the client's bottom: a box top at 47 with a client
        // bottom at 200 gives 153.
        ce::move_window(tree_, box.left, box.top, box.right - box.left, client.bottom - box.top, ce::TRUE);
    } else if (layout != kScreenLayoutUnknown) {
        ce::move_window(tree_, kX, kY, portrait ? kWidthPortrait : kWidthLandscape,
                        portrait ? kHeightPortrait : kHeightLandscape, ce::TRUE);
    }
    // A tree made lower by a turn still shows the folder chosen in it.
    if (const ce::HTREEITEM node = Selected()) ce::send_message(tree_, ce::TVM_ENSUREVISIBLE, 0, ce::LPARAM(node));
}

void FolderTree::Expand(ce::HTREEITEM node) {
    const ce::HTREEITEM first = Next(node, ce::TVGN_CHILD);
    // Only a node whose first child is the placeholder is read, so expanding it again adds no
    // duplicates.
    if (!first || Text(first) != kPlaceholder) return;
    ce::send_message(tree_, ce::TVM_DELETEITEM, 0, ce::LPARAM(first));
    const std::u16string path = PathOf(node);
    // Each new child gets its own placeholder whether or not it has subfolders, so every folder
    // shows as openable.
    for (const std::u16string& name : SubFolders(path)) AddNode(node, name, path + u"\\" + name);
}

std::u16string FolderTree::PathOf(ce::HTREEITEM node) const {
    std::u16string path;
    // Walks up to the top node: "Work" under "My Documents" gives "\My Documents\Work", and a null
    // node gives an empty path.
    for (; node; node = Next(node, ce::TVGN_PARENT)) path = u"\\" + Text(node) + path;
    return path;
}

ce::HTREEITEM FolderTree::AddNode(ce::HTREEITEM parent, const std::u16string& name, const std::u16string& path) {
    ce::TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.item.mask = ce::TVIF_TEXT | ce::TVIF_IMAGE | ce::TVIF_SELECTEDIMAGE;
    std::u16string text = name;
    insert.item.pszText = text.data();
    // Uses the same image whether selected or not; -1 when the shell has no icon.
    insert.item.iImage = insert.item.iSelectedImage = ShellIcon(path, images_, icons_);
    const auto node = reinterpret_cast<ce::HTREEITEM>(
        ce::send_message(tree_, ce::TVM_INSERTITEM, 0, ce::LPARAM(&insert)));
    // A failed insert returns null and adds no placeholder.
    if (!node) return node;
    // A placeholder, so that the node can be opened before its folders are read.
    ce::TVINSERTSTRUCT placeholder;
    placeholder.hParent = node;
    placeholder.item.mask = ce::TVIF_TEXT;
    std::u16string empty(kPlaceholder);
    placeholder.item.pszText = empty.data();
    ce::send_message(tree_, ce::TVM_INSERTITEM, 0, ce::LPARAM(&placeholder));
    return node;
}

ce::HTREEITEM FolderTree::Next(ce::HTREEITEM node, ce::WPARAM how) const {
    return reinterpret_cast<ce::HTREEITEM>(ce::send_message(tree_, ce::TVM_GETNEXTITEM, how, ce::LPARAM(node)));
}

std::u16string FolderTree::Text(ce::HTREEITEM node) const {
    std::u16string text(ce::MAX_PATH, u'\0');
    ce::TVITEM item;
    item.mask = ce::TVIF_TEXT | ce::TVIF_HANDLE;
    item.hItem = node;
    item.pszText = text.data();
    item.cchTextMax = int(text.size());
    ce::send_message(tree_, ce::TVM_GETITEM, 0, ce::LPARAM(&item));
    // The text is cut at its first 0, so a name is at most MAX_PATH - 1 units long.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

ce::HTREEITEM FolderTree::FindChild(ce::HTREEITEM parent, std::u16string_view name) const {
    // A null parent searches the top-level nodes; names are compared ignoring case, and the first
    // match wins.
    for (ce::HTREEITEM node = Next(parent, parent ? ce::TVGN_CHILD : ce::TVGN_ROOT); node;
         node = Next(node, ce::TVGN_NEXT))
        if (ce::compare_no_case(Text(node), name) == 0) return node;
    return nullptr;
}

}  // namespace padkit
