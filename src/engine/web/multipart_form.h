#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A multipart/form-data body of plain-text fields, in the order they are added.
class MultipartForm {
public:
    void Add(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }
    /// The body, each field one part; the boundary is chosen so that no value contains it.
    std::string Body() const;
    /// "multipart/form-data; boundary=..." for `Body`.
    std::string ContentType() const;

    /// Reads a body made this way (or by another client) back into its fields; empty when the
    /// content type names no boundary or the body is malformed.
    static std::vector<std::pair<std::string, std::string>> Parse(std::string_view body,
                                                                  std::string_view contentType);

private:
    std::string Boundary() const;

    std::vector<std::pair<std::string, std::string>> _fields;
};

/// The standard reason phrase of an HTTP status ("Not Found"); empty for an unknown code.
std::string HttpReasonPhrase(long status);
/// The status's symbolic name ("NotFound", "InternalServerError"); the number for others.
std::string HttpStatusName(long status);

}  // namespace engine
