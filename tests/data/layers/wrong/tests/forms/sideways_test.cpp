// A window test that reaches sideways into the batch tool.
#include "forms/input_form.h"
#include "app/batch.h"
#include "workflow/process_input.h"
