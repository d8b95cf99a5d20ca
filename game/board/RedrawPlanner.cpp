// RedrawPlanner: the per-frame choice between drawing nothing, everything, or a clip.
#include "game/board/RedrawPlanner.h"

namespace lexorb {

void RedrawPlanner::surfaceCleared()
{
    m_pictureStill = false;
    m_pictureWhole = false;
}

Redraw RedrawPlanner::startFrame(bool sameInputs, bool still)
{
    m_clip.clear();
    if (still && m_pictureStill && sameInputs)
        return Redraw::Nothing;
    m_sameScene = m_pictureWhole && sameInputs;
    m_pictureStill = still;
    m_pictureWhole = true;
    return Redraw::Full;
}

Redraw RedrawPlanner::planRun(RunMotion const& coming)
{
    // Only tiles and the bubble may move for a clip: the wheel moves under the shuffle pulse and the
    // flights, and a shaking bubble sweeps across the wheel's band. The frame in which the last tile
    // comes to rest is drawn in full, from the cached grid: tiles drawn straight onto the opaque
    // surface round their anti-aliased edges a shade differently, and the surface then ends exactly
    // as any full frame of the same state draws it.
    bool const shaking = coming.bubbleShakes || m_bubbleShookDrawn;
    bool const tilesCameToRest = m_tilesMovedDrawn && !coming.tilesMove;
    bool const onlyTilesAndBubble = m_sameScene && !coming.wheelMoves && !m_wheelMovedDrawn && !shaking && !tilesCameToRest;
    m_wheelMovedDrawn = coming.wheelMoves;
    m_tilesMovedDrawn = coming.tilesMove;

    Redraw plan = Redraw::Full;
    if (onlyTilesAndBubble) {
        // The tiles and the bubble redraw where they are and where they were.
        // A pixel around each area for the anti-aliased edges. A popping tile overshoots its rest
        // size by a few percent at most, which its cell's margin holds.
        constexpr double edge = 1;
        for (Rect const& tile : m_tilesDrawn)
            m_clip.push_back(tile.grown(edge));
        for (Rect const& tile : coming.changingTiles)
            m_clip.push_back(tile.grown(edge));
        if (m_bubbleDrawn)
            m_clip.push_back(m_bubbleDrawn->grown(edge));
        if (coming.bubble)
            m_clip.push_back(coming.bubble->grown(edge));
        plan = m_clip.empty() ? Redraw::Nothing : Redraw::Clipped;
    }
    m_tilesDrawn.assign(coming.changingTiles.begin(), coming.changingTiles.end());
    m_bubbleDrawn = coming.bubble;
    m_bubbleShookDrawn = coming.bubbleShakes;
    return plan;
}

}
