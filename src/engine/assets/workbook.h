#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/time/date_time.h"

namespace engine {

/// One cell of a workbook sheet, with the type the workbook gave it.
struct WorkbookCell {
    enum class Kind : uint8_t { Empty, Number, Text, Bool, Date, Error };

    Kind kind = Kind::Empty;
    double number = 0;  // Number
    std::string text;   // Text, and the code of an Error ("#DIV/0!")
    bool boolean = false;
    DateTime date;  // Date: a number cell whose format shows a date or a time

    /// The cell as text: numbers in their shortest form with the current culture's decimal
    /// separator, "True" or "False", dates as "MM/dd/yyyy HH:mm:ss", empty for an empty cell.
    std::string Text() const;
};

/// A sheet as a table: every row holds as many cells as the widest row, and rows and cells
/// that the file leaves out are empty.
struct WorkbookSheet {
    std::string name;
    std::vector<std::vector<WorkbookCell>> rows;
};

/// A workbook file that cannot be opened or read; the message names the file.
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads an Office Open XML workbook (.xlsx): its sheets in workbook order, with numbers, texts,
/// booleans, dates and error codes. Throws WorkbookError naming the file when it is missing,
/// not a zip archive, or holds a malformed part; answers nothing for an archive that holds no
/// workbook at all.
std::optional<std::vector<WorkbookSheet>> ReadWorkbook(const std::string& path);

}  // namespace engine
