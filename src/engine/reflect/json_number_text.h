#pragma once

// Number texts shared by the JSON tree and the record writer: the shortest text that reads back
// as the same value; a value that is not finite writes "0". Not for use outside them.

#include <string>

namespace engine::json_detail {

std::string NumberText(double value);
std::string FloatText(float value);

}  // namespace engine::json_detail
