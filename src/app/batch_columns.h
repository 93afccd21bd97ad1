// The columns a batch run reads, as the input filter takes them.
#pragma once

#include <optional>
#include <string>

#include "io/input_file.h"
#include "io/input_filter.h"

namespace vorlant {

// Filter choices for the given columns of a file whose first line was tested:
// each heading is the name given for it or else that column's field of the
// first line (empty past its last field).
FilterChoices ColumnChoices(const FirstLineTest& first, int xColumn, int yColumn, bool header,
                            const std::optional<std::string>& xName, const std::optional<std::string>& yName);

}  // namespace vorlant
