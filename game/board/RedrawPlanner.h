// RedrawPlanner: how much of the board's surface a frame redraws — nothing at all, all of it, or
// only the areas of the tiles and the preview bubble that change. Plain facts in, a plan out: it
// draws nothing and knows nothing of the run.
#pragma once

#include "platform/GameWindow.h"

#include <optional>
#include <span>
#include <vector>

namespace lexorb {

enum class Redraw {
    Nothing,   // the surface shows this frame already
    Full,
    Clipped,   // only within clip(): the rest of the surface shows the frame already
};

// What moves in a frame of the run, in logical units.
struct RunMotion {
    bool wheelMoves { false };               // the shuffle pulse or a flight
    bool tilesMove { false };                // a tile waits, pops or flashes
    std::span<Rect const> changingTiles;     // the squares of the tiles drawn directly, not from the cache
    std::optional<Rect> bubble;              // the preview bubble's box, when it shows
    bool bubbleShakes { false };
};

class RedrawPlanner {
public:
    // Sizing the surface clears it, even to the size it had: the next frame draws in full.
    void surfaceCleared();

    // The first question of every frame, asked before any clock of the drawing moves. `sameInputs`:
    // the frame reads exactly what the last drawn one read; `still`: nothing in it moves. Nothing is
    // drawn when both hold and the surface holds a still picture; otherwise the frame is drawn, in
    // full unless planRun narrows it.
    [[nodiscard]] Redraw startFrame(bool sameInputs, bool still);
    // For a drawn frame that shows the run, after startFrame: how much of it to draw. The clip's
    // areas stay valid until the next startFrame.
    [[nodiscard]] Redraw planRun(RunMotion const&);
    // The areas of a clipped frame, each a pixel larger than what changes there; empty otherwise.
    std::vector<Rect> const& clip() const { return m_clip; }

private:
    // Whether the surface holds a still picture of the last drawn frame's inputs. False at first,
    // after sizing, and after a frame drawn in motion: the frame after a motion's last step still
    // differs from it (a flight's last faint trace is gone), whatever else stays the same.
    bool m_pictureStill { false };
    // Whether the surface holds a whole frame: not at first nor after sizing.
    bool m_pictureWhole { false };
    // Whether the frame being drawn reads what the surface's whole picture was drawn from.
    bool m_sameScene { false };
    // What the last drawn frame of the run showed in motion.
    bool m_wheelMovedDrawn { false };
    bool m_tilesMovedDrawn { false };
    std::vector<Rect> m_tilesDrawn;
    std::optional<Rect> m_bubbleDrawn;
    bool m_bubbleShookDrawn { false };
    std::vector<Rect> m_clip;
};

}
