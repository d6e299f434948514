/*
 * Turns XML text into a tree of XmlNode values and escapes text for writing XML. Load reads a
 * whole file and passes it to Parse, which lets pugixml build its own document and then copies it
 * through Convert. Failures leave as XmlError naming the source.
 */
#include "engine/text/xml.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

namespace engine {
namespace {

// Copies each name and value into strings of the node, so the result outlives the pugixml
// document, which is destroyed when Parse returns. It recurses once per level of nesting.
XmlNode Convert(const pugi::xml_node& source) {
    XmlNode node;
    node.name = source.name();
    for (const pugi::xml_attribute& attribute : source.attributes()) {
        node.attributes.emplace_back(attribute.name(), attribute.value());
    }
    for (const pugi::xml_node& child : source.children()) {
        if (child.type() == pugi::node_element) {
            node.children.push_back(Convert(child));
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            XmlNode text;
            text.kind = XmlNode::Kind::Text;
            text.value = child.value();
            node.children.push_back(std::move(text));
        }
    }
    return node;
}

size_t LineAt(std::string_view text, ptrdiff_t offset) {
    const auto end = text.begin() + std::clamp<ptrdiff_t>(offset, 0, ptrdiff_t(text.size()));
    return static_cast<size_t>(std::count(text.begin(), end, '\n')) + 1;
}

}  // namespace

// The first match in document order wins. The pointer leads into this node and is valid only while
// its attributes stay unchanged.
const std::string* XmlNode::Attribute(std::string_view attributeName) const {
    for (const auto& [key, text] : attributes) {
        if (key == attributeName) return &text;
    }
    return nullptr;
}

XmlNode XmlReader::Parse(std::string_view text, std::string_view source) {
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), options);
    if (!result) {
        throw XmlError(std::string(source) + ":" + std::to_string(LineAt(text, result.offset)) +
                       ": malformed XML: " + result.description());
    }
    const pugi::xml_node root = document.document_element();
    if (!root) throw XmlError(std::string(source) + ": no document element");
    return Convert(root);
}

XmlNode XmlReader::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw XmlError("cannot read " + file.string());
    std::ostringstream content;
    content << in.rdbuf();
    return Parse(content.str(), file.string());
}

// Works in one pass over the input, so the ampersands it writes are not escaped again. Text that
// is already escaped is: "&lt;" becomes "&amp;lt;".
std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace engine
