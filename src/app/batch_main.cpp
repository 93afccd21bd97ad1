#include "analysis/huge_pages.h"
#include "app/batch.h"
int main(int argc, char** argv) {
    vorlant::UseOwnPagesForLargeBlocks();
    return vorlant::RunBatch(argc, argv);
}
