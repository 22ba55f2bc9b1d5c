/*
 * Finds the candidate closest to a mistyped word by counting single-letter edits, and words it as
 * a hint for a message. didYouMean wraps nearestName, which runs distance only on candidates of a
 * plausible length.
 */
#include "engine/core/suggest.h"

#include <algorithm>
#include <cctype>

namespace ts {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits (insert, delete, replace, swap of neighbours) between a and b, case ignored.
std::size_t distance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    // d[i][j] holds the fewest edits that turn the first i letters of a into the first j of b.
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours cost one edit, not two replacements: "Plyaer" is 1 away from
            // "Player".
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

}  // namespace

std::string nearestName(std::string_view word, const std::vector<std::string>& candidates) {
    if (word.empty() || word.size() > 200) return {};
    // A third of the word may be wrong, at least one letter and at most three.
    const std::size_t allowed = std::clamp<std::size_t>(word.size() / 3, 1, 3);
    std::string best;
    // One above the limit, so the strict comparison below accepts at most `allowed` edits and
    // keeps the first of equally near candidates.
    std::size_t bestDistance = allowed + 1;
    for (const std::string& c : candidates) {
        // A length difference is a lower bound on the edits, so such candidates cannot qualify.
        if (c == word || c.size() > word.size() + allowed + 1 || c.size() + allowed + 1 < word.size()) continue;
        const std::size_t d = distance(word, c);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    const std::string near = nearestName(word, candidates);
    return near.empty() ? std::string() : " (did you mean \"" + near + "\"?)";
}

}  // namespace ts
