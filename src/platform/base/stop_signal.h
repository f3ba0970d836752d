#pragma once
// Ctrl-C (SIGINT) and SIGTERM, caught so that a run ends between two frames: saved keys written,
// temporary folders removed, a non-zero exit. A second signal while the first is being served
// ends the process at once, so a run that is stuck can still be stopped.
namespace eng {

void catch_stop_signals();
// 0, or the signal that asked the run to stop.
int stop_signal();
// What a handler does; tests call it directly. 0 forgets a request.
void request_stop(int signal);
// "SIGINT", "SIGTERM", or "signal N".
const char* stop_signal_name(int signal);

}  // namespace eng
