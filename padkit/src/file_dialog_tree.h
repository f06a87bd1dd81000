// The file dialog's folder tree: every folder from the device's root, each opened on
// demand, shown over the path box while the user picks a folder.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "ce/commctrl.h"
#include "ce/window.h"

namespace padkit {

class FolderTree {
public:
    // Takes over `tree` (a hidden tree view): its image list and its stylus and focus.
    // The tree stands in for `box` (the path box it opens over) in the dialog's Tab order.
    FolderTree(ce::HWND tree, ce::HWND box);
    ~FolderTree();
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    // Fills the tree from the root, opens the way down to `folder`, selects it, and
    // shows the tree with the focus.
    void Show(std::u16string_view folder);
    void Hide();
    // Over the path box, sized for the screen's layout (left as it is on other screens).
    void Place();
    // Puts the node's subfolders in the place of its placeholder (TVN_ITEMEXPANDING).
    void Expand(ce::HTREEITEM node);
    // The selected folder's node, or null.
    ce::HTREEITEM Selected() const { return Next(nullptr, ce::TVGN_CARET); }
    // "\" and the names from the top down to the node, joined by "\".
    std::u16string PathOf(ce::HTREEITEM node) const;

private:
    static ce::LRESULT Proc(ce::HWND tree, ce::UINT message, ce::WPARAM wparam, ce::LPARAM lparam);
    ce::HTREEITEM AddNode(ce::HTREEITEM parent, const std::u16string& name, const std::u16string& path);
    ce::HTREEITEM Next(ce::HTREEITEM node, ce::WPARAM how) const;
    std::u16string Text(ce::HTREEITEM node) const;
    ce::HTREEITEM FindChild(ce::HTREEITEM parent, std::u16string_view name) const;

    ce::HWND tree_;
    ce::HWND box_;
    ce::HIMAGELIST images_;
    std::map<int, int> icons_;  // shell icon index -> image index
    ce::WNDPROC proc_;
};

}  // namespace padkit
