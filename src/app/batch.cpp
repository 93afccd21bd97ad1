#include "app/batch.h"
namespace vorlant {
int RunBatch(int, char**) { return 2; }
}
