// A numeric header that reaches up into the model.
#pragma once
#include "support/progress.h"
#include "model/state.h"
