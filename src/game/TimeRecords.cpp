#include "game/TimeRecords.h"

#include <ostream>
#include <string>

namespace Game {

void TimeRecords::Load(std::ostream& log) {
    if (path.empty())
        return;
    std::string problem;
    if (!file.Load(path, problem))
        log << "Records: " << problem << "; ignored, and replaced at the next win" << std::endl;
}

uint64_t TimeRecords::Best() const {
    const auto found = file.bestMs.find(level);
    return found == file.bestMs.end() ? 0 : found->second;
}

uint64_t TimeRecords::Win(uint64_t ms, std::ostream& log) {
    const uint64_t best = Best();
    if (best != 0 && best <= ms)
        return best;
    // A replay shows what the recorded game showed, but the record was set, or not, by it.
    if (!writes)
        return ms;
    file.bestMs[level] = ms;
    std::string problem;
    if (!path.empty() && !file.Save(path, problem))
        log << "Records: " << problem << std::endl;
    return ms;
}

} // namespace Game
