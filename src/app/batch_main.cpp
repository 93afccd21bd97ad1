#include "support/huge_pages.h"
#include "app/batch.h"
int main(int argc, char** argv) {
    vorlant::ReuseFreedMemory();
    return vorlant::RunBatch(argc, argv);
}
