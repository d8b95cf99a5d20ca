// GtkCloseSequence: the orderly end of the window: the page hidden, its storage on disk, then the
// window goes, within a grace time. It keeps the window's phase, which decides what may happen when.
#pragma once

#include "host/gtk/GtkWindowParts.h"

namespace lexorb {

class GtkCloseSequence {
public:
    // `parts` must outlive the sequence.
    explicit GtkCloseSequence(GtkWindowParts const& parts)
        : m_parts(parts)
    {
    }
    ~GtkCloseSequence();
    GtkCloseSequence(GtkCloseSequence const&) = delete;
    GtkCloseSequence& operator=(GtkCloseSequence const&) = delete;

    // Once the start has finished: a web process that ends from then on is recovered from.
    void startFinished();
    bool running() const { return m_phase == Phase::Running; }
    // The window's close request (its button, a stop signal, an installer taking over); later
    // requests while it closes change nothing.
    void begin();
    // The window is gone, by this sequence or otherwise.
    void windowDestroyed() { m_phase = Phase::Ended; }

private:
    enum class Phase { Starting, Running, Closing, Ended };
    // How long a close waits at most for the page's page-hide handling.
    static constexpr unsigned closeGraceMilliseconds = 3000;

    void flushStorageAndFinish();
    void finish();

    GtkWindowParts const& m_parts;
    Phase m_phase { Phase::Starting };
    unsigned m_closeTimer { 0 };
};

}
