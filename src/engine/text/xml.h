#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// A document that is not well-formed XML, or a file that cannot be read; the text names the
/// source and the line.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One node of a read XML document: an element with its attributes (in document order) and
/// children, or a run of text (character data or a CDATA section, entities resolved). Comments,
/// declarations and processing instructions are left out; whitespace between elements is too,
/// but an element whose only content is whitespace keeps it.
struct XmlNode {
    enum class Kind : uint8_t { Element, Text };

    Kind kind = Kind::Element;
    std::string name;   // qualified, as written ("ss:Name"); empty for text
    std::string value;  // the text of a text node; empty for an element
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlNode> children;

    /// The value of the attribute, or null.
    const std::string* Attribute(std::string_view attributeName) const;
};

/// Reads XML documents into node trees. Whole documents only; no validation, no DTD.
class XmlReader {
public:
    /// The document element of `text`; throws XmlError naming `source` and the line.
    static XmlNode Parse(std::string_view text, std::string_view source = "XML text");
    /// The document element of the file; throws XmlError when it cannot be read or parsed.
    static XmlNode Load(const std::filesystem::path& file);
};

/// The text with &, <, >, " and ' written as entities, fit for content and attribute values.
std::string XmlEscape(std::string_view text);

}  // namespace engine
