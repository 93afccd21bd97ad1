// vorlant-batch: what a user of the desktop program does with one input file.
#pragma once

namespace vorlant {
int RunBatch(int argc, char** argv);
}
