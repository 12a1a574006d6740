#include "workspace/multi/fAdvOSTakeoffMulti.h"

// The warning for a cell whose takeoff grows too large to store.
void TfrmAdvOSTakeoffMulti::CheckTakeoffSize() { }
