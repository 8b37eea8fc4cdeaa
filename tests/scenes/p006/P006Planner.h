/*
 * Predicts what each possible shot would do to a copy of the bubble board and picks the angle with
 * the best result. The caller fills in the bubbles, the usable rows and the two world positions;
 * then best sweeps the angles, landing finds the cell each shot reaches, evaluate plays out the
 * clearing on its own copy of the grid, and score turns that into one number. Nothing here changes
 * the board, so the same one can be asked about several colours in turn.
 */
#pragma once
// A player's model of the bubble board for the playthrough: the cells, their
// neighbours, where a straight shot lands, and what the landing clears and drops.
// Written from the rules of the game, apart from the scene's own code.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"

namespace p006test {

using Cell = std::pair<int, int>;  // row, column

inline int cellsInRow(int row) { return row % 2 == 1 ? 12 : 11; }

struct Board {
    // Empty cells have no entry at all; has and the searches below test for presence, not for a
    // colour of zero.
    std::map<Cell, int> colours;  // 1..4 plain, 7 pet
    int maxRow = 12;
    float height = 700;
    float width = 720;
    engine::Vec2 origin;   // world position of the board's (0, 0)
    engine::Vec2 shooter;  // world position the shot starts from

    // In the board's own space, with y growing upwards and the top at height. Cell 2_1 on a board
    // 700 high gives x 0 + 30 + 30 = 60 and y 700 - 82.5 = 617.5.
    engine::Vec2 centre(const Cell& c) const {
        const float x = (c.second - 1) * 60.0f + 30.0f + (c.first % 2 == 0 ? 30.0f : 0.0f);
        return engine::Vec2(x, height - ((c.first - 1) * 52.0f + 30.5f));
    }
    bool has(const Cell& c) const { return colours.count(c) > 0; }

    // Returns neighbouring places whether or not they hold a bubble, so callers check for
    // themselves. For 4_11 that is 4_10, 3_11, 3_12, 5_11 and 5_12. The even-row branch needs no
    // upper check, since column 11 plus one still exists in the odd rows beside it.
    std::vector<Cell> around(const Cell& c) const {
        std::vector<Cell> out;
        const int r = c.first, col = c.second;
        if (col > 1) out.push_back({r, col - 1});
        if (col == 1 || col < cellsInRow(r)) out.push_back({r, col + 1});
        for (int i : {r - 1, r + 1}) {
            if (i < 1 || i > maxRow) continue;
            if (col <= cellsInRow(i)) out.push_back({i, col});
            if (r % 2 == 1) {
                if (col > 1) out.push_back({i, col - 1});
            } else {
                out.push_back({i, col + 1});
            }
        }
        return out;
    }

    // The start cell must be in the grid, or at throws; evaluate therefore places the landing
    // bubble first. The result doubles as the queue and is walked by index, because push_back can
    // move its elements.
    std::vector<Cell> group(const Cell& start, const std::map<Cell, int>& grid) const {
        std::vector<Cell> out{start};
        const int colour = grid.at(start);
        for (size_t i = 0; i < out.size(); ++i) {
            for (const Cell& n : around(out[i])) {
                auto it = grid.find(n);
                if (it == grid.end() || it->second != colour) continue;
                bool seen = false;
                for (const Cell& o : out) seen = seen || o == n;
                if (!seen) out.push_back(n);
            }
        }
        return out;
    }

    // Cells no longer held from row 1.
    std::set<Cell> unheld(const std::map<Cell, int>& grid) const {
        // Spreads from every bubble in row 1 through neighbours of any colour; what is never
        // reached has lost its hold. A cell joins the queue only when its insert succeeds, so each
        // is visited once.
        std::set<Cell> held;
        std::vector<Cell> queue;
        for (int c = 1; c <= 12; ++c) {
            if (grid.count({1, c}) && held.insert({1, c}).second) queue.push_back({1, c});
        }
        for (size_t i = 0; i < queue.size(); ++i) {
            for (const Cell& n : around(queue[i])) {
                if (grid.count(n) && held.insert(n).second) queue.push_back(n);
            }
        }
        std::set<Cell> out;
        for (const auto& e : grid)
            if (!held.count(e.first)) out.insert(e.first);
        return out;
    }

    // Where a straight shot at `degrees` lands: false when it meets a wall, is lost at the
    // top or would end the game.
    bool landing(float degrees, Cell& out) const {
        const float a = degrees / 57.29578f;
        const engine::Vec2 dir(std::cos(a), std::sin(a));
        // Subtracting the origin puts the shot into the same space as centre.
        engine::Vec2 p = shooter - origin;
        for (int step = 0; step < 400; ++step) {
            p = p + dir * 15.0f;
            // Touching a side wall rejects the angle, so bounced shots are never planned.
            if (p.x <= 0 || p.x >= width) return false;
            const Cell* hit = nullptr;
            float best = 0;
            for (const auto& e : colours) {
                const float d = centre(e.first).distanceSquared(p);
                // 3600 is 60 squared: the shot stops at the nearest bubble whose centre is within
                // 60 of it.
                if (d <= 3600 && (hit == nullptr || d <= best)) {
                    hit = &e.first;
                    best = d;
                }
            }
            if (hit != nullptr) {
                bool found = false;
                for (const Cell& n : around(*hit)) {
                    if (has(n)) continue;
                    const float d = centre(n).distanceSquared(p);
                    // 8100 is 90 squared. best still holds the distance to the hit bubble, so the
                    // first free neighbour in range is taken through !found before any comparison.
                    if (d <= 8100 && (!found || d <= best)) {
                        out = n;
                        best = d;
                        found = true;
                    }
                }
                return found && out.first >= 1 && out.first <= maxRow;
            }
            // Tested after the bubbles, so a bubble in reach at the top decides the landing before
            // the nearest free cell of row 1 does.
            if (p.y >= height) {
                bool found = false;
                for (int c = 1; c <= 12; ++c) {
                    if (has({1, c})) continue;
                    const float d = centre({1, c}).distanceSquared(p);
                    if (!found || d < best) {
                        out = {1, c};
                        best = d;
                        found = true;
                    }
                }
                return found;
            }
        }
        return false;
    }

    struct Outcome {
        int cleared = 0;  // bubbles cleared or dropped
        int pets = 0;     // pets among them
        int pairs = 0;    // same-coloured neighbours when nothing clears
    };
    // What landing `colour` (1..4 plain, 5 rainbow, 6 bomb) in `cell` does.
    Outcome evaluate(const Cell& cell, int colour) const {
        std::map<Cell, int> grid = colours;
        Outcome o;
        std::vector<Cell> removed;
        if (colour == 6) {
            removed.push_back(cell);
            for (const Cell& n : around(cell)) {
                if (!grid.count(n)) continue;
                removed.push_back(n);
                // The second ring is reached only through bubbles in the first; an empty neighbour
                // passes nothing on. Cells can be listed twice here, and the set built below
                // counts them once.
                for (const Cell& m : around(n))
                    if (grid.count(m)) removed.push_back(m);
            }
            grid[cell] = 6;
        } else {
            int k = colour;
            if (colour == 5) {  // the largest neighbouring group of a plain colour
                size_t best = 0;
                for (const Cell& n : around(cell)) {
                    auto it = grid.find(n);
                    if (it == grid.end() || it->second == 7) continue;
                    // The landing cell takes on each neighbour's colour in turn, so groups that it
                    // would join are measured as one. On a tie the first neighbour found wins.
                    grid[cell] = it->second;
                    const size_t size = group(n, grid).size();
                    if (size > best) {
                        best = size;
                        k = it->second;
                    }
                }
                // No plain neighbour was found, so any plain colour would stand alone and clear
                // nothing.
                if (k == 5) k = 1;
            }
            grid[cell] = k;
            std::vector<Cell> same = group(cell, grid);
            if (same.size() >= 3) removed = same;
            else o.pairs = static_cast<int>(same.size()) - 1;
        }
        if (removed.empty()) return o;
        std::set<Cell> gone(removed.begin(), removed.end());
        for (const Cell& c : gone) {
            if (grid[c] == 7) ++o.pets;
            grid.erase(c);
        }
        // Runs after the cleared cells are erased, since only then do the bubbles that hung from
        // them count as unheld.
        for (const Cell& c : unheld(grid)) {
            gone.insert(c);
            if (grid[c] == 7) ++o.pets;
        }
        o.cleared = static_cast<int>(gone.size());
        return o;
    }

    // A score for the landing: pets freed first, then bubbles cleared, then pairs
    // built high on the board.
    static float score(const Outcome& o, const Cell& cell) {
        // One pet and five bubbles cleared by landing in row 2 score 1000 + 50 - 1 = 1049. A pair
        // made in row 3 scores 4 - 1.5 = 2.5, so the row only settles close choices in favour of
        // higher cells.
        return o.pets * 1000.0f + o.cleared * 10.0f + o.pairs * 4.0f - cell.first * 0.5f;
    }

    struct Aim {
        float degrees = 90;
        // Row 0 is no real row, so a cell still at 0,0 tells the caller that no angle found a
        // landing.
        Cell cell{0, 0};
        float score = -1e9f;
    };
    Aim best(int colour) const {
        Aim aim;
        // Steps of a quarter degree are exact in a float, so 149 itself is tried. Of equal scores
        // the first, at the smallest angle, is kept.
        for (float d = 31.0f; d <= 149.0f; d += 0.25f) {
            Cell c;
            if (!landing(d, c)) continue;
            const float s = score(evaluate(c, colour), c);
            if (s > aim.score) aim = Aim{d, c, s};
        }
        return aim;
    }
};

}  // namespace p006test
