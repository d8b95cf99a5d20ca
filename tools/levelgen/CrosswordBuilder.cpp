// CrosswordBuilder: seeded greedy layout of one grid; see CrosswordBuilder.h.
#include "CrosswordBuilder.h"

#include "GridGeometry.h"
#include "base/SplitMix64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdlib>

using lexorb::deriveSeed;
using lexorb::SplitMix64;

namespace {

// Each attempt draws a pool of words, lists the legal moves for them on a board that starts with
// only the base word, applies the best-scored move and repeats until the word count is reached.
// The board judges and records placements, and the scoring steers it toward the goal's nesting and
// covering counts. A full board is then shifted to zero, put in an order of discovery and
// measured. Moves hold word indices and are legal only for the board state they were evaluated on,
// so the list is rebuilt after each placement.
constexpr int kSide = 28;
// With spans held to 8 cells and the base starting at 10, x and y stay within 3 to 17, so looking
// one cell past a word never leaves the array.
constexpr int kOrigin = 10; // where the base word starts; leaves room for 7 cells on every side
constexpr int kMaxSpan = 8;
// Once this many attempts have met the goal exactly, the search stops early and keeps the
// best-looking of them.
constexpr int kEnoughMatches = 12;

// Cross adds letters through words of the other direction. Nest adds no letters at all, since its
// cells are already those of its container. Extend lays a longer word over one or more words on
// its own line.
enum class MoveKind { Cross, Nest, Extend };

// Filled in stages: evaluate sets position, kind and relations, possibleMoves sets the candidate,
// and build sets covers and score. Only the base is applied with candidate still -1.
struct Move {
    int candidate { -1 };
    int x { 0 };
    int y { 0 };
    Direction dir { Direction::Across };
    MoveKind kind { MoveKind::Cross };
    // Counts only letters not yet used by a word in this move's own direction; letters shared
    // along the same line are handled as nesting instead.
    int crossings { 0 };
    int container { -1 }; // Nest: the placed word the new one lies inside
    std::uint8_t contained { 0 }; // Extend: placed words (bit per index) the new one swallows
    int covers { 0 }; // placed words this move leaves covered by crossings
    int score { 0 };
};

// A letter of 0 means an empty cell. A cell is a crossing when both bytes of words are nonzero,
// and a byte holds eight words, which is the limit build asserts.
struct Square {
    char letter { 0 };
    std::array<std::uint8_t, 2> words {}; // bit i set: placed word i runs through here, by direction
};

int stepX(Direction dir) { return dir == Direction::Across ? 1 : 0; }
int stepY(Direction dir) { return dir == Direction::Across ? 0 : 1; }

class Board {
public:
    // The base goes in through apply without evaluate, because it has nothing to cross and would
    // be refused. It therefore always has index 0, which the nesting rules test for.
    explicit Board(std::string const& base)
    {
        // The box starts with zero width so that the first letter applied sets its real extent.
        m_bounds = Bounds { kOrigin, kOrigin, kOrigin - 1, kOrigin };
        apply(Move { -1, kOrigin, kOrigin, Direction::Across, MoveKind::Cross, 0, -1, 0, 0, 0 }, base);
    }

    std::size_t count() const { return m_words.size(); }
    std::vector<Placement> const& placed() const { return m_words; }
    std::vector<int> const& candidateOf() const { return m_candidate; }
    Bounds const& bounds() const { return m_bounds; }
    bool isSwallowed(int index) const { return m_container[index] >= 0; }
    bool isContainer(int index) const { return m_children[index] > 0; }
    // There is no range check here; callers rely on the span limit that evaluate enforces before
    // it reads any cell.
    Square const& at(int x, int y) const { return m_squares[static_cast<std::size_t>(y * kSide + x)]; }

    // Whether `word` may go at x, y running `dir`, and how. Crossing placements follow the usual
    // rules of a printed crossword: shared cells agree, new cells touch nothing sideways, and the
    // word neither starts nor ends against a letter. A word may also lie inside, or swallow, a
    // placed word on the same line — never the base, which is found first and would find it too.
    std::optional<Move> evaluate(std::string const& word, int x, int y, Direction dir) const
    {
        int const len = static_cast<int>(word.size());
        int const dx = stepX(dir), dy = stepY(dir);
        int const endX = x + (len - 1) * dx, endY = y + (len - 1) * dy;
        // This must come before any cell is read: possibleMoves offers positions without checking
        // them, and this test is what keeps them on the board. A box from 10 to 16 may grow to 17,
        // a span of 8 cells, but not to 18.
        if (std::max(m_bounds.maxX, endX) - std::min(m_bounds.minX, x) >= kMaxSpan
            || std::max(m_bounds.maxY, endY) - std::min(m_bounds.minY, y) >= kMaxSpan)
            return std::nullopt;
        assert(x >= 1 && y >= 1 && endX < kSide - 1 && endY < kSide - 1);

        int const d = static_cast<int>(dir);
        std::uint8_t collinear = 0;
        int crossings = 0;
        for (int i = 0; i < len; ++i) {
            Square const& s = at(x + i * dx, y + i * dy);
            if (s.letter) {
                if (s.letter != word[static_cast<std::size_t>(i)])
                    return std::nullopt;
                // A letter already used in this direction means the new word shares a line with a
                // placed one. Those words are collected here and sorted into inside, around or
                // overlapping once the letters are known to agree.
                if (s.words[d])
                    collinear |= s.words[d];
                else
                    ++crossings;
            } else if (at(x + i * dx + dy, y + i * dy + dx).letter || at(x + i * dx - dy, y + i * dy - dx).letter) {
                // Only empty cells are checked for side neighbours. At a crossing the neighbours
                // are the crossing word's own letters and are expected.
                return std::nullopt;
            }
        }
        // A letter just before or after would lengthen the run: "tone" placed against an "s" would
        // read "tones". The result is not applied at once because a nested word normally does
        // touch its container's letters.
        bool const endsFree = !at(x - dx, y - dy).letter && !at(endX + dx, endY + dy).letter;
        Move move { -1, x, y, dir, MoveKind::Cross, crossings, -1, 0, 0, 0 };
        if (!collinear) {
            // A word with no crossing would float apart from the rest of the grid.
            if (!endsFree || crossings == 0)
                return std::nullopt;
            return move;
        }

        // Ends are exclusive from here on. If a placed word covers 3 to 8, a new one at 4 to 7
        // lies inside it, one at 2 to 8 swallows it, and one at 5 to 10 overlaps in part and is
        // refused.
        int const start = dir == Direction::Across ? x : y;
        int const end = start + len;
        for (int j = 0; j < static_cast<int>(m_words.size()); ++j) {
            if (!(collinear & (1u << j)))
                continue;
            Placement const& e = m_words[static_cast<std::size_t>(j)];
            int const eStart = dir == Direction::Across ? e.x : e.y;
            int const eEnd = eStart + static_cast<int>(e.word.size());
            if (eStart >= start && eEnd <= end)
                move.contained |= static_cast<std::uint8_t>(1u << j);
            else if (start >= eStart && end <= eEnd && move.container < 0)
                move.container = j;
            else
                return std::nullopt; // partial overlap: the line would read as neither word
        }
        // Chains (a word inside a word inside a word) are left out so that each covered word is
        // covered in one plain way and the nesting counts stay easy to steer.
        if (move.container >= 0) {
            // The base may not be a container, and a container may not itself be inside another
            // word. The ends are not tested, since the letters around the new word belong to the
            // container.
            if (move.contained || move.container == 0 || isSwallowed(move.container))
                return std::nullopt;
            move.kind = MoveKind::Nest;
            return move;
        }
        if (!endsFree)
            return std::nullopt;
        for (int j = 0; j < static_cast<int>(m_words.size()); ++j) {
            // Swallowing the base is refused, as is swallowing a word that already takes part in
            // nesting, which would form a chain.
            if ((move.contained & (1u << j)) && (j == 0 || isSwallowed(j) || isContainer(j)))
                return std::nullopt;
        }
        move.kind = MoveKind::Extend;
        return move;
    }

    // Placed words, not lying inside another, that `move` would leave with every cell shared.
    int newlyCovered(Move const& move, std::string const& word) const
    {
        auto const onMove = [&](int cx, int cy) {
            if (move.dir == Direction::Across)
                return cy == move.y && cx >= move.x && cx < move.x + static_cast<int>(word.size());
            return cx == move.x && cy >= move.y && cy < move.y + static_cast<int>(word.size());
        };
        int gained = 0;
        for (int j = 0; j < static_cast<int>(m_words.size()); ++j) {
            // Words that lie inside another, or would after this move, count as nested rather than
            // covered. The container is skipped because cells shared along its own line are not
            // crossings.
            if (isSwallowed(j) || (move.contained & (1u << j)) || j == move.container)
                continue;
            Placement const& e = m_words[static_cast<std::size_t>(j)];
            bool coveredBefore = true;
            bool coveredAfter = true;
            for (std::size_t i = 0; i < e.word.size(); ++i) {
                Cell const c = e.cellAt(i);
                Square const& s = at(c.x, c.y);
                // The word's own bit is masked out, leaving whoever else uses the cell in either
                // direction.
                bool const byOthers = ((s.words[0] | s.words[1]) & ~(1u << j)) != 0;
                coveredBefore = coveredBefore && byOthers;
                coveredAfter = coveredAfter && (byOthers || onMove(c.x, c.y));
            }
            // Only the change counts, so a word that was already covered is not credited to a
            // second move.
            gained += !coveredBefore && coveredAfter;
        }
        return gained;
    }

    // Nothing is checked here: the move must come from evaluate on this same board state. The four
    // vectors grow together and share one index, which is also the bit set in each square.
    void apply(Move const& move, std::string const& word)
    {
        int const index = static_cast<int>(m_words.size());
        m_words.push_back(Placement { word, move.x, move.y, move.dir });
        m_candidate.push_back(move.candidate);
        m_container.push_back(move.container);
        m_children.push_back(std::popcount(move.contained));
        if (move.container >= 0)
            ++m_children[static_cast<std::size_t>(move.container)];
        // An Extend makes existing words the inner ones, so their container is set after the fact;
        // a Nest records its container on the new word itself.
        for (int j = 0; j < index; ++j) {
            if (move.contained & (1u << j))
                m_container[static_cast<std::size_t>(j)] = index;
        }
        int const d = static_cast<int>(move.dir);
        for (std::size_t i = 0; i < word.size(); ++i) {
            Cell const c = m_words.back().cellAt(i);
            Square& s = m_squares[static_cast<std::size_t>(c.y * kSide + c.x)];
            s.letter = word[i];
            s.words[d] |= static_cast<std::uint8_t>(1u << index);
            m_bounds.minX = std::min(m_bounds.minX, c.x);
            m_bounds.minY = std::min(m_bounds.minY, c.y);
            m_bounds.maxX = std::max(m_bounds.maxX, c.x);
            m_bounds.maxY = std::max(m_bounds.maxY, c.y);
        }
    }

private:
    std::array<Square, kSide * kSide> m_squares {};
    std::vector<Placement> m_words;
    std::vector<int> m_candidate; // index into the candidates; -1 for the base
    std::vector<int> m_container; // the word this one lies inside, or -1
    std::vector<int> m_children; // how many words lie inside this one
    Bounds m_bounds;
};

// The words one attempt works with: the pairs the goal's nesting needs, then a weighted draw.
std::vector<int> chooseWords(std::vector<Candidate> const& candidates,
    std::vector<std::pair<int, int>> const& nestablePairs, BuildGoal const& goal, SplitMix64& rng)
{
    // Holds candidate indices without repeats; taken mirrors it, so a word that came in with a
    // pair cannot be drawn again.
    std::vector<int> chosen;
    std::vector<bool> taken(candidates.size(), false);
    if (goal.nestedPairs > 0 && !nestablePairs.empty()) {
        std::vector<std::pair<int, int>> pairs = nestablePairs;
        rng.shuffle(pairs);
        int added = 0;
        for (auto [inner, outer] : pairs) {
            if (added == goal.nestedPairs)
                break;
            // Pairs may share words, as when one short word lies in two longer ones. Taking only
            // disjoint pairs keeps each counted pair separate.
            if (taken[static_cast<std::size_t>(inner)] || taken[static_cast<std::size_t>(outer)])
                continue;
            taken[static_cast<std::size_t>(inner)] = taken[static_cast<std::size_t>(outer)] = true;
            chosen.push_back(outer);
            chosen.push_back(inner);
            ++added;
        }
    }
    // The pool is larger than the grid needs, so that words which fit nowhere can be left out.
    // With a goal of 8 words and one nested pair it is 2 + 8 + 3 = 13, or every candidate if there
    // are fewer.
    std::size_t const wanted
        = std::min(candidates.size(), chosen.size() + static_cast<std::size_t>(goal.wordCount + 3));
    // Weight 4 with 5 letters gives 14. The floor of 1 keeps every word drawable and the total
    // above zero.
    auto const drawWeight = [&](std::size_t i) {
        return static_cast<std::uint32_t>(
            std::max(1, candidates[i].weight + 2 * static_cast<int>(candidates[i].word.size())));
    };
    while (chosen.size() < wanted) {
        std::uint32_t total = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            total += taken[i] ? 0 : drawWeight(i);
        // A weighted draw without replacement: r is walked down through the untaken words. With
        // weights 5, 3 and 2 and r = 6, the first word leaves r = 1, which is below 3, so the
        // second is taken.
        std::uint32_t r = rng.below(total);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (taken[i])
                continue;
            if (r < drawWeight(i)) {
                taken[i] = true;
                chosen.push_back(static_cast<int>(i));
                break;
            }
            r -= drawWeight(i);
        }
    }
    return chosen;
}

// The same placement can appear more than once, for example when a word crosses two placed words
// and is reached through each. Each copy later gets its own noise in scoreMove.
std::vector<Move> possibleMoves(Board const& board, std::vector<Candidate> const& candidates,
    std::vector<int> const& words, std::vector<bool> const& used, bool nestingWanted)
{
    std::vector<Move> moves;
    auto const consider = [&](int candidate, int x, int y, Direction dir) {
        std::optional<Move> move = board.evaluate(candidates[static_cast<std::size_t>(candidate)].word, x, y, dir);
        // The kind is checked here too, because a word offered as a crossing may turn out to
        // swallow another further along its line.
        if (!move || (move->kind != MoveKind::Cross && !nestingWanted))
            return;
        move->candidate = candidate;
        moves.push_back(*move);
    };
    auto const& placed = board.placed();
    for (int candidate : words) {
        if (used[static_cast<std::size_t>(candidate)])
            continue;
        std::string const& word = candidates[static_cast<std::size_t>(candidate)].word;
        for (std::size_t p = 0; p < placed.size(); ++p) {
            Placement const& on = placed[p];
            Direction const dir = crossing(on.dir);
            for (std::size_t j = 0; j < on.word.size(); ++j) {
                Cell const c = on.cellAt(j);
                if (board.at(c.x, c.y).words[static_cast<std::size_t>(dir)])
                    continue; // already crossed here
                for (std::size_t i = 0; i < word.size(); ++i) {
                    if (word[i] != on.word[j])
                        continue;
                    // Steps back from the shared cell to the first letter: "tone" meeting an "n"
                    // at row 10 has i = 2 and starts at row 8 when it runs down.
                    int const back = static_cast<int>(i);
                    consider(candidate, c.x - back * stepX(dir), c.y - back * stepY(dir), dir);
                }
            }
            if (!nestingWanted || p == 0)
                continue;
            // Searching again from at + 1 finds overlapping occurrences: "ana" is tried at 1 and
            // at 3 in "banana".
            for (std::size_t at = on.word.find(word); word.size() < on.word.size() && at != std::string::npos;
                 at = on.word.find(word, at + 1)) {
                Cell const c = on.cellAt(at);
                consider(candidate, c.x, c.y, on.dir);
            }
            for (std::size_t at = word.find(on.word); word.size() > on.word.size() && at != std::string::npos;
                 at = word.find(on.word, at + 1)) {
                // Here the placed word sits inside the new one, so the start moves back by its
                // offset in the longer word.
                int const back = static_cast<int>(at);
                consider(candidate, on.x - back * stepX(on.dir), on.y - back * stepY(on.dir), on.dir);
            }
        }
    }
    return moves;
}

// Familiar, longer words come first; crossing several words at once locks the grid together; a
// nested placement is only offered while the goal wants one, and then it is taken eagerly; covering
// a word by crossings is steered toward the goal's count; sprawl costs a little; and the noise
// sends each attempt down a different grid.
int scoreMove(Board const& board, Move const& move, Candidate const& candidate, int coveredSoFar, BuildGoal const& goal,
    SplitMix64& rng)
{
    int const len = static_cast<int>(candidate.word.size());
    int score = candidate.weight + 3 * len;
    // One crossing earns nothing extra, two earn 12 and three 24, against a flat 60 for either
    // kind of nesting.
    score += move.kind == MoveKind::Cross ? 12 * (move.crossings - 1) : 60;
    // With a goal of 2 and 1 covered so far, a move covering one more word gains 50; the next such
    // move would make 3 and loses 60.
    if (move.covers)
        score += coveredSoFar + move.covers <= goal.crossCovered ? 50 * move.covers : -60 * move.covers;
    Bounds const b = board.bounds();
    int const endX = move.x + (len - 1) * stepX(move.dir);
    int const endY = move.y + (len - 1) * stepY(move.dir);
    int const grownArea = (std::max(b.maxX, endX) - std::min(b.minX, move.x) + 1)
        * (std::max(b.maxY, endY) - std::min(b.minY, move.y) + 1);
    // The box never shrinks, so this is a cost or zero. Growing from 8 by 4 to 8 by 5 adds 8 cells
    // and costs 2.
    score -= (grownArea - b.width() * b.height()) / 3;
    // One number is drawn per move in list order, so changing the order of possibleMoves changes
    // the grids a seed gives.
    return score + static_cast<int>(rng.below(40));
}

std::optional<BuiltGrid> finish(Board const& board, std::vector<Candidate> const& candidates, BuildGoal const& goal)
{
    Bounds const b = board.bounds();
    std::vector<Placement> words = board.placed();
    int weights = 0;
    int letters = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i].x -= b.minX;
        words[i].y -= b.minY;
        // Placements and candidate indices match only in board order, so the weights are summed
        // before orderForDiscovery may rearrange the words. The base has index -1 and adds no
        // weight.
        int const candidate = board.candidateOf()[i];
        weights += candidate >= 0 ? candidates[static_cast<std::size_t>(candidate)].weight : 0;
        letters += static_cast<int>(words[i].word.size());
    }
    // A full grid is still dropped when no order lets each word be found by its own submission.
    std::optional<std::vector<Placement>> ordered = orderForDiscovery(words);
    if (!ordered)
        return std::nullopt;

    BuiltGrid grid;
    grid.words = std::move(*ordered);
    grid.nestedPairs = countNestedPairs(grid.words);
    std::vector<bool> const covered = coveredByOthers(grid.words);
    for (std::size_t i = 0; i < grid.words.size(); ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < grid.words.size(); ++j)
            inside = inside || (i != j && liesInside(grid.words[i], grid.words[j]));
        // A nested word has all its cells in its container and so is flagged as covered; it is
        // left out here because it already counts as a nested pair.
        grid.crossCovered += covered[i] && !inside;
    }
    int crossingCells = 0;
    for (int y = b.minY; y <= b.maxY; ++y) {
        for (int x = b.minX; x <= b.maxX; ++x) {
            // This reads the board in its own coordinates, not the shifted ones of the finished
            // words.
            Square const& s = board.at(x, y);
            crossingCells += s.words[0] && s.words[1];
        }
    }
    // Interlocking, familiar words and a compact block read like a crossword; a sprawl does not.
    grid.quality = weights + 10 * crossingCells + 2 * letters - b.width() * b.height() / 2
        - 4 * std::abs(b.width() - b.height());
    // Misses add up regardless of direction: a goal of 1 nested and 2 covered against a grid with
    // 2 and 1 gives 2.
    grid.goalMiss = std::abs(grid.nestedPairs - goal.nestedPairs) + std::abs(grid.crossCovered - goal.crossCovered);
    return grid;
}

} // namespace

// Returns nothing when no attempt fills the grid and yields a discovery order. A grid that misses
// the goal's nesting or covering counts can still be returned, with goalMiss telling by how much.
std::optional<BuiltGrid> CrosswordBuilder::build(
    std::string const& base, std::vector<Candidate> const& candidates, BuildGoal const& goal, std::uint64_t seed) const
{
    // Placed words are tracked as bits of a byte.
    assert(goal.wordCount <= 8);
    // Each pair is inner first, outer second, the order chooseWords unpacks. It depends only on
    // the candidates, so it is built once for all attempts.
    std::vector<std::pair<int, int>> nestablePairs;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        for (std::size_t j = 0; j < candidates.size(); ++j) {
            std::string const& inner = candidates[i].word;
            std::string const& outer = candidates[j].word;
            if (inner.size() < outer.size() && outer.find(inner) != std::string::npos)
                nestablePairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
        }
    }

    std::optional<BuiltGrid> best;
    int matches = 0;
    for (int attempt = 0; attempt < m_attempts && matches < kEnoughMatches; ++attempt) {
        // Each attempt has its own generator, so how many numbers one attempt draws does not
        // affect the next.
        SplitMix64 rng(deriveSeed(seed, static_cast<std::uint64_t>(attempt)));
        std::vector<int> const words = chooseWords(candidates, nestablePairs, goal, rng);
        std::vector<bool> used(candidates.size(), false);
        Board board(base);
        int pairs = 0;
        int crossCovered = 0;
        while (static_cast<int>(board.count()) < goal.wordCount) {
            // Nesting is offered only while pairs are short of the goal, but an Extend that
            // swallows two words can still overshoot by one.
            std::vector<Move> moves = possibleMoves(board, candidates, words, used, pairs < goal.nestedPairs);
            if (moves.empty())
                break;
            Move const* chosen = nullptr;
            for (Move& move : moves) {
                Candidate const& candidate = candidates[static_cast<std::size_t>(move.candidate)];
                move.covers = board.newlyCovered(move, candidate.word);
                move.score = scoreMove(board, move, candidate, crossCovered, goal, rng);
                // Ties keep the earlier move. The pointer stays valid because moves is not resized
                // before the chosen move is applied.
                if (!chosen || move.score > chosen->score)
                    chosen = &move;
            }
            // This running tally only steers the scoring; finish counts covered words afresh.
            crossCovered += chosen->covers;
            if (chosen->kind == MoveKind::Nest)
                ++pairs;
            else if (chosen->kind == MoveKind::Extend)
                pairs += std::popcount(chosen->contained);
            used[static_cast<std::size_t>(chosen->candidate)] = true;
            board.apply(*chosen, candidates[static_cast<std::size_t>(chosen->candidate)].word);
        }
        // An attempt that ran out of moves is discarded, not returned as a smaller grid.
        if (static_cast<int>(board.count()) < goal.wordCount)
            continue;
        std::optional<BuiltGrid> grid = finish(board, candidates, goal);
        if (!grid)
            continue;
        matches += grid->goalMiss == 0;
        if (!best || grid->betterThan(*best))
            best = std::move(grid);
    }
    return best;
}
