// Stop signals from outside (SIGTERM, SIGHUP, SIGINT) while a result is
// still to be given (an exercise runs): the run finishes that result as
// leaving the exercise would, then ends by the signal as before. At any
// other moment a stop signal ends the run at once, as it always has.
#pragma once

namespace platform {

// Takes the stop signals that are not ignored, in front of whatever
// handled them so far (the trace's, which writes out what it gathered).
void catch_stop_signals();
// Whether a run that waits must look again soon: a stop would be taken in
// an orderly way now.
bool stop_signals_armed();
// Carries out a stop that came: the result, then the signal's own end.
void stop_if_signalled();
// Told by the machine whenever a result comes to wait, or no longer does.
void note_result_pending(bool pending);

}  // namespace platform
