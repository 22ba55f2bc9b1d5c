#pragma once
// "Did you mean": the nearest of a set of names to a name that matched none of them, for the
// messages of the level loader, the level check and the automation driver.
#include <string>
#include <string_view>
#include <vector>

namespace ts {

// The candidate nearest to `word` (edits counted without regard to case), or empty when none is
// near enough to be a likely typo.
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates);
// " (did you mean "X"?)" for the nearest candidate, or empty.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace ts
