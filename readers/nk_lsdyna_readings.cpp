// readers/nk_lsdyna_readings.cpp -- the readings of the time words of an
// LS-DYNA family segment (see nk_lsdyna_readings.h).
#include "readers/nk_lsdyna_readings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Running counts over the words: whether a run of them is finite and
// rising, and whether two runs join in order, each in constant time.
class RunningOrder {
public:
    explicit RunningOrder(const std::vector<float> &t) : m_t(t)
    {
        const size_t n = t.size();
        m_NotFinite.assign(n + 1, 0);
        m_Breaks.assign(n + 1, 0);
        for (size_t k = 0; k < n; k++) {
            m_NotFinite[k + 1] = m_NotFinite[k] + (std::isfinite(t[k]) ? 0 : 1);
            m_Breaks[k + 1] = m_Breaks[k] + (k > 0 && !(t[k] > t[k - 1]) ? 1 : 0);
        }
    }
    // Words [l, r) finite and each above the one before.
    bool Rising(size_t l, size_t r) const
    {
        return r <= l || (m_NotFinite[r] == m_NotFinite[l] && m_Breaks[r] == m_Breaks[l + 1]);
    }
    // Every word but those of the runs [a1, b1) and [a2, b2) (b1 <= a2)
    // finite and rising.
    bool RisingWithout(size_t a1, size_t b1, size_t a2, size_t b2) const
    {
        const std::pair<size_t, size_t> parts[] = {{0, a1}, {b1, a2}, {b2, m_t.size()}};
        bool bAny = false;
        float fLast = 0.0f;
        for (const auto &p : parts) {
            if (p.second <= p.first) continue;
            if (!Rising(p.first, p.second) || (bAny && !(m_t[p.first] > fLast))) return false;
            bAny = true;
            fLast = m_t[p.second - 1];
        }
        return true;
    }

private:
    const std::vector<float> &m_t;
    std::vector<size_t> m_NotFinite;  // words not finite before each
    std::vector<size_t> m_Breaks;     // words not above the one before, before each
};

// The first time word that is not finite or is not below some later one,
// and the first such later one; false where there is none.
bool FirstNotBelowALater(const std::vector<float> &t, size_t *piWord, size_t *piLater)
{
    const size_t n = t.size();
    // The least word after each, and whether one after it is not a number.
    std::vector<float> least(n + 1, INFINITY);
    std::vector<char> nan(n + 1, 0);
    for (size_t k = n; k-- > 0;) {
        least[k] = std::min(least[k + 1], std::isnan(t[k]) ? INFINITY : t[k]);
        nan[k] = nan[k + 1] || std::isnan(t[k]);
    }
    for (size_t k = 0; k < n; k++) {
        const bool bLater = nan[k + 1] || (k + 1 < n && !(least[k + 1] > t[k]));
        if (std::isfinite(t[k]) && !bLater) continue;
        *piWord = k;
        *piLater = k;
        for (size_t j = k + 1; j < n; j++)
            if (!(t[j] > t[k])) {
                *piLater = j;
                break;
            }
        return true;
    }
    return false;
}

}  // namespace

LSDynaReadings NKLSDynaJudgeReadings(const std::vector<float> &t, const std::vector<int> &units)
{
    LSDynaReadings out;
    const size_t n = std::min(t.size(), units.size());
    const RunningOrder order(t);
    size_t d = 0;
    while (d < n && std::isfinite(t[d]) && (d == 0 || t[d] > t[d - 1])) d++;
    if (d == n) return out;
    out.iFirstBad = d;
    // Each unit's run of words.
    const int iUnits = units[n - 1] + 1;
    std::vector<size_t> first((size_t)iUnits, n), end((size_t)iUnits, n);
    for (size_t k = n; k-- > 0;) first[(size_t)units[k]] = k;
    for (size_t k = 0; k < n; k++) end[(size_t)units[k]] = k + 1;
    auto Holds = [&](int u) { return first[(size_t)u] < n; };
    // Every reading leaves out a unit of the first disagreement.
    std::vector<int> tried = {units[d]};
    if (std::isfinite(t[d]) && units[d - 1] != units[d]) tried.insert(tried.begin(), units[d - 1]);
    std::vector<std::pair<int, int>> readings;  // (u, u) for one unit
    std::vector<int> alone;                     // the units that are readings alone
    for (int x : tried)
        if (order.RisingWithout(first[(size_t)x], end[(size_t)x], n, n)) {
            readings.push_back({x, x});
            alone.push_back(x);
        }
    auto Alone = [&](int u) { return std::find(alone.begin(), alone.end(), u) != alone.end(); };
    // Pairs with each unit tried (none holding a reading alone); the pair
    // of the two tried is tried once.
    for (size_t i = 0; i < tried.size(); i++) {
        const int x = tried[i];
        if (Alone(x)) continue;
        for (int y = 0; y < iUnits; y++) {
            if (y == x || !Holds(y) || Alone(y) || (i > 0 && y == tried[0])) continue;
            const int a = std::min(x, y), b = std::max(x, y);
            if (order.RisingWithout(first[(size_t)a], end[(size_t)a], first[(size_t)b],
                                    end[(size_t)b]))
                readings.push_back({a, b});
        }
    }
    if (readings.empty()) {
        out.eKind = LSDynaReadings::Kind::None;
        FirstNotBelowALater(t, &out.iNoneWord, &out.iNoneLater);
        out.iEndUnit = units[out.iNoneWord];
        out.iNamed[0] = units[out.iNoneWord];
        out.iNamed[1] = units[out.iNoneLater];
        out.iNamedCount = out.iNamed[1] == out.iNamed[0] ? 1 : 2;
        return out;
    }
    std::sort(readings.begin(), readings.end());
    out.iEndUnit = readings[0].first;
    if (readings.size() == 1) {
        out.eKind = LSDynaReadings::Kind::One;
        out.iNamed[0] = readings[0].first;
        out.iNamed[1] = readings[0].second;
        out.iNamedCount = readings[0].first == readings[0].second ? 1 : 2;
        return out;
    }
    out.eKind = LSDynaReadings::Kind::Several;
    out.iNamed[0] = readings[0].first;
    out.iNamedCount = 1;
    for (const auto &r : readings)
        if (r.first != out.iNamed[0]) {
            out.iNamed[1] = r.first;
            out.iNamedCount = 2;
            break;
        }
    return out;
}
