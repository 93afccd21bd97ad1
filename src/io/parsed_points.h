// X and Y as the filter converted them, handed to the loader so that an
// unchanged file is converted only once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "io/text_file.h"

namespace vorlant {

struct ParsedPoints {
    int XColumn = 1;
    int YColumn = 2;
    bool firstLineIsHeader = true;
    std::weak_ptr<const char[]> text;  // the buffer the numbers were read from
    std::vector<float> X;
    std::vector<float> Y;
    // Read with nondetects on: Y holds each nondetect's limit, flagged 1
    // here (one flag a point). Empty otherwise.
    bool nondetects = false;
    std::vector<std::uint8_t> Nondetect;
};

// Holds the points for the next load (replacing any held before).
void KeepParsedPoints(ParsedPoints points);
// Lets the held points go.
void ForgetParsedPoints();
// Moves the held points into `into` when they were read from the very text
// the reader holds with the same columns and header choice; false otherwise.
// Either way nothing stays held.
bool TakeParsedPoints(const LineReader& reader, int xColumn, int yColumn, bool firstLineIsHeader,
                      ParsedPoints& into);

}  // namespace vorlant
