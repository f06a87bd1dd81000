/*
 * Tests liba::XmlNode, a handle onto a node of a shared document. The tests load documents from
 * UTF-16 text or from bytes, read the tree, build and move nodes, serialise them, and save through
 * path macros. Two handles compare equal when they refer to the same node, and an empty handle
 * stands for failure and gives empty results. Any handle keeps its whole document alive, and an
 * edit through one handle is seen through every other handle on that document.
 */
#include <gtest/gtest.h>

#include "testing/device_fixture.h"
#include "utility/xml.h"

namespace {

using liba::XmlNode;

// The declaration is not kept as a child, comments and text become nodes named #comment and #text,
// and an index past the end gives an empty handle. Entities such as &amp; and &#252; are decoded
// in both text and attributes.
TEST(Xml, LoadsTextAndReadsTheTree) {
    const XmlNode doc = XmlNode::load_text(
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><config a=\"1\" b=\"x &amp; y\">"
        u"<count> 42</count><ratio>2.5e1</ratio><Count>7</Count><name>K&#252;</name><!--note--></config>");
    ASSERT_FALSE(doc.empty());
    EXPECT_EQ(doc.name(), u"#document");
    EXPECT_EQ(doc.child_count(), 1u);  // the declaration is gone
    const XmlNode root = doc.document_element();
    EXPECT_EQ(root.name(), u"config");
    EXPECT_EQ(root.parent(), doc);
    EXPECT_EQ(root.child_count(), 5u);
    EXPECT_EQ(root.child(4).name(), u"#comment");
    EXPECT_TRUE(root.child(5).empty());
    EXPECT_EQ(root.find_child(u"Count").text(), u"7");  // names compare exactly
    EXPECT_TRUE(root.find_child(u"COUNT").empty());
    EXPECT_EQ(root.find_child(u"name").text(), u"Kü");
    EXPECT_EQ(root.find_child(u"name").child(0).name(), u"#text");

    std::int32_t n = 0;
    double d = 0;
    // get_value parses a named child's text as a number, allowing leading space and an exponent.
    // It fails on text that is not a number and on a missing child.
    EXPECT_TRUE(root.get_value(u"count", n));
    EXPECT_EQ(n, 42);
    EXPECT_TRUE(root.get_value(u"ratio", d));
    EXPECT_EQ(d, 25.0);
    EXPECT_FALSE(root.get_value(u"name", n));  // not a number
    EXPECT_FALSE(root.get_value(u"missing", n));

    std::u16string value;
    EXPECT_TRUE(root.attribute(u"b", value));
    EXPECT_EQ(value, u"x & y");
    EXPECT_FALSE(root.attribute(u"c", value));
    EXPECT_EQ(root.attributes().size(), 2u);
    EXPECT_EQ(root.find_child(u"count").get_xml(), u"<count> 42</count>");
}

// Empty text, an unclosed or mismatched tag, bare text, a duplicate attribute and a declaration
// with no element each load as an empty document.
TEST(Xml, RefusesWhatItShouldNotTake) {
    const char16_t* bad[] = {u"", u"<a>", u"<a></b>", u"text", u"<a x='1' x='2'/>", u"<?xml version='1.0'?>"};
    for (std::size_t i = 0; i < std::size(bad); ++i) EXPECT_TRUE(XmlNode::load_text(bad[i]).empty()) << i;
    // A DOCTYPE's entities are never declared, so a reference to one stays as it is
    // instead of fetching or expanding anything.
    EXPECT_EQ(XmlNode::load_text(u"<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>")
                  .document_element()
                  .text(),
              u"&e;");
    // The DOCTYPE is not kept, so the serialised document starts at its element.
    const XmlNode plain = XmlNode::load_text(u"<!DOCTYPE a [<!ENTITY e 'boom'>]><a>x</a>");
    EXPECT_EQ(plain.get_xml(), u"<a>x</a>");
    // Operations on the empty handle give empty results.
    XmlNode none;
    EXPECT_TRUE(none.new_element_child(u"x").empty());
    EXPECT_EQ(none.get_xml(), u"");
    EXPECT_EQ(none.child_count(), 0u);
    EXPECT_TRUE(none.parent().empty());
}

TEST(Xml, BuildsMovesAndOutlivesItsDocument) {
    XmlNode child;
    {
        XmlNode doc = XmlNode::new_document();
        XmlNode root = doc.new_element_child(u"root");
        XmlNode a = root.new_element_child(u"a");
        a.new_text_child(u"1 < 2");
        EXPECT_TRUE(a.set_attribute(u"k", u"\"v\""));
        XmlNode b = root.new_element_child(u"b");
        // insert_before moves an existing child and returns it. Output escapes '<' in text and '"'
        // in attribute values.
        EXPECT_EQ(root.insert_before(b, a), b);  // moved in front of a
        EXPECT_EQ(root.get_xml(), u"<root><b/><a k=\"&quot;v&quot;\">1 &lt; 2</a></root>");
        // Appending a node into its own descendant is refused with an empty handle.
        EXPECT_TRUE(a.append_child(root).empty());  // never inside itself
        const XmlNode removed = root.remove_child(b);
        EXPECT_EQ(removed.get_xml(), u"<b/>");
        EXPECT_EQ(root.child_count(), 1u);
        // A copy from elsewhere is copied in.
        const XmlNode other = XmlNode::load_text(u"<c>3</c>").document_element();
        // A node from another document is copied in; the returned handle is the copy.
        EXPECT_EQ(root.append_child(other).get_xml(), u"<c>3</c>");
        // A shallow clone keeps the element and its attributes but none of its children.
        EXPECT_EQ(a.clone(false).get_xml(), u"<a k=\"&quot;v&quot;\"/>");
        EXPECT_EQ(a.clone(true).get_xml(), a.get_xml());
        // child is assigned inside the block so that it outlives the doc and root handles.
        child = root.find_child(u"a");
    }
    // The document handle is gone; the child keeps the document alive.
    EXPECT_EQ(child.text(), u"1 < 2");
    EXPECT_EQ(child.parent().name(), u"root");
    EXPECT_EQ(child.parent().parent().name(), u"#document");
}

// A walk by index goes on from where the handle was; edits through any handle of the
// document are seen at once, whatever the handle remembers.
TEST(Xml, ChildrenByIndexFollowEdits) {
    XmlNode doc = XmlNode::load_text(u"<r><a/><b/><c/><d/></r>");
    const XmlNode root = doc.document_element();
    auto names = [&] {
        std::u16string all;
        for (std::size_t i = 0; i < root.child_count(); ++i) all += root.child(i).name();
        return all;
    };
    EXPECT_EQ(names(), u"abcd");
    EXPECT_EQ(root.child(2).name(), u"c");  // backwards from the last one given
    EXPECT_EQ(root.child(1).name(), u"b");
    XmlNode other = doc.document_element();
    // The removal is made through a second handle, yet root, whose last walk ended at index 1,
    // still sees c at that index.
    other.remove_child(other.child(1));
    EXPECT_EQ(root.child(1).name(), u"c");
    EXPECT_EQ(names(), u"acd");
    other.insert_before(other.child(2), other.child(0));  // d moves to the front
    other.new_element_child(u"e");
    EXPECT_EQ(names(), u"dace");
    EXPECT_TRUE(root.child(4).empty());
    EXPECT_EQ(root.child(3).name(), u"e");
}

// document_bytes starts with a declaration that has no encoding attribute and loads back to the
// same tree. load_bytes also takes UTF-16 little-endian text led by its byte order mark.
TEST(Xml, DocumentBytesLoadBack) {
    const XmlNode doc = XmlNode::load_text(u"<r><x v=\"é\">t</x><y/></r>");
    const std::string bytes = doc.document_bytes();
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\"?>", 0), 0u) << bytes;
    const XmlNode back = XmlNode::load_bytes(bytes);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.child_count(), 1u);
    EXPECT_EQ(back.get_xml(), doc.get_xml());
    // UTF-16 bytes with their mark load too.
    const std::string utf16("\xFF\xFE<\0a\0/\0>\0", 10);
    EXPECT_EQ(XmlNode::load_bytes(utf16).get_xml(), u"<a/>");
}

using XmlFiles = kltest::DeviceTest;

// save expands %my_documents%, and the file loads back with its non-ASCII text intact, by the
// macro path and by the expanded path alike. A missing file loads as an empty handle, and saving
// an empty handle fails.
TEST_F(XmlFiles, SavedToMyDocumentsAndLoadedBack) {
    run([] {
        XmlNode doc = XmlNode::new_document();
        XmlNode root = doc.new_element_child(u"buttons");
        XmlNode b = root.new_element_child(u"button");
        b.set_attribute(u"id", u"c1");
        b.new_element_child(u"hold").new_text_child(u"500");
        root.new_element_child(u"note").new_text_child(u"Grüße");
        ASSERT_TRUE(doc.save(u"%my_documents%\\a.xml"));
        const XmlNode back = liba::xml_load_file(u"%my_documents%\\a.xml");
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(back.get_xml(), doc.get_xml());
        std::int32_t hold = 0;
        EXPECT_TRUE(back.document_element().find_child(u"button").get_value(u"hold", hold));
        EXPECT_EQ(hold, 500);
        const XmlNode same = liba::xml_load_file(u"\\My Documents\\a.xml");
        EXPECT_EQ(same.get_xml(), doc.get_xml());
        EXPECT_TRUE(liba::xml_load_file(u"%my_documents%\\missing.xml").empty());
        EXPECT_FALSE(XmlNode().save(u"%my_documents%\\b.xml"));
    });
}

}  // namespace
