#pragma once

namespace rtl {

// Lets pending window messages run, as a long operation does between its steps. A call made
// while messages are already being run returns at once, so handlers cannot nest without end.
void ProcessMessages();

} // namespace rtl
