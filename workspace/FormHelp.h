#pragma once
class TdlgAdvBaseNP;

// Opens a help topic of a form the way its F1 key does: through the installed help router, and
// not at all when the form has no help file.
void OpenFormHelp(TdlgAdvBaseNP &form, int helpContext);
