// StopSignals: SIGTERM, SIGHUP and SIGINT (a logout or shutdown, a closed terminal, Ctrl+C), taken
// out of the default "end at once" so that the host can end in order instead.
#pragma once

namespace lexorb {

class StopSignals {
public:
    // Blocks the three signals in the calling thread, before any other thread or process starts:
    // threads and the web engine's processes inherit the block. A signal sent to the whole process
    // group (Ctrl+C, a session's end) therefore cannot end the engine's storage before the host has
    // closed in order; the engine's processes end when the host does.
    static void block();

    // A non-blocking, close-on-exec descriptor that becomes readable when one of the blocked signals
    // arrives (drain it with `take`); -1 when the system refuses one.
    static int openDescriptor();
    // The number of the signal waiting on `descriptor`, or 0.
    static int take(int descriptor);
};

}
