#include "app/batch.h"
int main(int argc, char** argv) { return vorlant::RunBatch(argc, argv); }
