#pragma once
#include <QString>
#include <functional>

// Shows the release notes once per version after the control has started, without disturbing
// the host's start: one run is queued when the control is initialised; it waits until start-up
// is complete and no dialog box is active, retrying every 200 ms, and after 150 tries shows the
// notes regardless. Several controls may live in one process: a control made while a run waits is
// served by that run, one made later queues a run that counts its own tries; the notes show once
// per process, and a run that finds the notes window open ends without another window. The library stays loaded while a
// run is queued or its retry timer waits, so no callback is left pointing into an unloaded library.

// The hook itself: the body of the queued run and of the retry timer. Swallows every failure.
void ShowWhatsNewWhenReady();
// Start-up completion marks the control ready; never cleared.
void SetWhatsNewReady();
// Queues one run of the hook to the current thread unless one is waiting; it never runs inline.
void QueueWhatsNewHook();

// The version text of the control library ("1.2.3.4" from its fixed version); empty when it has
// no version information.
QString ControlLibraryVersionText();
// The folder of the control library's file, with a trailing separator.
QString ControlLibraryFolder();
// The machine-wide settings file: the common application-data folder +
// "Brennaveld\Scribvane XL\ScribvaneXL.ini".
QString MachineSettingsFileName();

// Where the hook takes the version, the settings file and the notes' folder from; tests put
// their own in place. Empty members mean the real ones.
struct WhatsNewSources
{
    std::function<QString()> Version;
    std::function<QString()> SettingsFile;
    std::function<QString()> AppPath;
};
void SetWhatsNewSources(WhatsNewSources sources);

// The hook's state, for tests: the ready flag and the try counter; resetting also puts the
// retry interval and the real sources back.
struct WhatsNewHookState
{
    bool Ready = false;
    int Tries = 0;
};
WhatsNewHookState CurrentWhatsNewHookState();
void ResetWhatsNewHook();
void SetWhatsNewRetryInterval(int milliseconds);
