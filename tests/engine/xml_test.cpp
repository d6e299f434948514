/*
 * Parses small documents and checks the node tree, the errors and the escaping that come back.
 * Text is a child node of its element, so the tests read it through `children` and not from the
 * element itself.
 */
#include "engine/text/xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

TEST(XmlReader, ReadsElementsAttributesAndTextWithEntitiesResolved) {
    const XmlNode root = XmlReader::Parse(
        "<?xml version=\"1.0\"?>\n<!-- a note -->\n<Book ss:Name=\"A &amp; B\" id=\"7\">\n"
        "  <Row><Data>fish &lt;&gt; chips</Data><Data/><Data><![CDATA[<raw>]]></Data>"
        "<Data> </Data></Row>\n</Book>");
    EXPECT_EQ(root.name, "Book");
    ASSERT_EQ(root.attributes.size(), 2u);
    EXPECT_EQ(root.attributes[0].first, "ss:Name");
    EXPECT_EQ(*root.Attribute("ss:Name"), "A & B");
    EXPECT_EQ(root.Attribute("missing"), nullptr);
    ASSERT_EQ(root.children.size(), 1u) << "whitespace between elements is left out";
    const XmlNode& row = root.children[0];
    ASSERT_EQ(row.children.size(), 4u);
    // `at` throws when the text child is missing, so the test fails instead of reading past the
    // end.
    EXPECT_EQ(row.children[0].children.at(0).value, "fish <> chips");
    EXPECT_EQ(row.children[0].children.at(0).kind, XmlNode::Kind::Text);
    EXPECT_TRUE(row.children[1].children.empty());
    EXPECT_EQ(row.children[2].children.at(0).value, "<raw>");
    EXPECT_EQ(row.children[3].children.at(0).value, " ") << "lone whitespace is content";
}

TEST(XmlReader, AMalformedDocumentOrAMissingFileNamesItsSource) {
    try {
        // `</a>` comes on the third line while `<b>` is still open, hence the `:3` expected after
        // the source name.
        XmlReader::Parse("<a>\n<b>\n</a>", "sheet.xml");
        // Without this, a parse that threw nothing would pass the test.
        FAIL() << "no error";
    } catch (const XmlError& error) {
        EXPECT_NE(std::string(error.what()).find("sheet.xml:3"), std::string::npos) << error.what();
    }
    EXPECT_THROW(XmlReader::Parse("", "empty.xml"), XmlError);
    EXPECT_THROW(XmlReader::Load("/nonexistent/folder/book.xml"), XmlError);
}

TEST(XmlEscape, EscapedTextReadsBackUnchanged) {
    // The double quote matters most in the attribute, where a raw one would end the value early.
    const std::string tricky = "a & b < c > d \"e\" 'f'";
    const XmlNode root =
        XmlReader::Parse("<r v=\"" + XmlEscape(tricky) + "\">" + XmlEscape(tricky) + "</r>");
    EXPECT_EQ(*root.Attribute("v"), tricky);
    EXPECT_EQ(root.children.at(0).value, tricky);
    EXPECT_EQ(XmlEscape("plain"), "plain");
}

}  // namespace
}  // namespace engine
