// What the tree view's files share: its nodes, the rows that show, and their geometry.
// tree.cpp keeps the nodes and answers the messages; tree_paint.cpp lays the rows out
// and draws them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "controls/control_support.h"

namespace ce::controls {

struct TreeNode {
    std::u16string text;
    int image = 0;
    int selected_image = 0;
    LPARAM param = 0;
    UINT state = 0;                 // TVIS_*
    bool children_to_come = false;  // cChildren 1: a button before any child exists
    HTREEITEM parent = nullptr;
    std::vector<HTREEITEM> children;
};

struct TreeState : ControlState {
    std::unordered_map<HTREEITEM, TreeNode> nodes;
    std::vector<HTREEITEM> roots;
    std::uintptr_t next_handle = 1;  // handles are never reused within a tree
    HTREEITEM selected = nullptr;
    HIMAGELIST images = 0;
    int top = 0;  // the first row shown
    bool focus = false;

    TreeNode* find(HTREEITEM h) {
        auto it = nodes.find(h);
        return it == nodes.end() ? nullptr : &it->second;
    }
    const std::vector<HTREEITEM>& children_of(HTREEITEM parent) const {
        return parent ? nodes.at(parent).children : roots;
    }
    bool expandable(const TreeNode& n) const { return !n.children.empty() || n.children_to_come; }
};

// A shown node: the ones at the top level, and the children of expanded nodes.
struct TreeRow {
    HTREEITEM node;
    int level;
};

std::vector<TreeRow> rows_of(const TreeState& s);
int row_height(const TreeState& s);
int rows_fitting(HWND tree, const TreeState& s);
// Where a shown node's parts are, in client coordinates.
struct TreeRowGeometry {
    RECT row;
    RECT button;  // empty without TVS_HASBUTTONS or children
    RECT icon;    // empty without an image list
    RECT label;
};
TreeRowGeometry geometry(HWND tree, const TreeState& s, const TreeRow& row, int index);
// The node at a point and what part of it; nullptr with TVHT_NOWHERE.
HTREEITEM hit(HWND tree, const TreeState& s, POINT p, UINT* flags);
// Scrolls so that row `index` shows.
void scroll_to_row(HWND tree, TreeState& s, int index);

void paint_tree(HWND tree, HDC dc);

}  // namespace ce::controls
