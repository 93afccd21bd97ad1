#include "model/censored_line.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "numeric/radix_sort.h"
#include "text/number_text.h"

namespace vorlant {

void MatchNondetectRows(AnalysisState& s, std::span<const float> fileX, std::span<const float> fileY,
                        std::span<const std::uint8_t> fileFlags) {
    const std::size_t n = fileX.size();
    // Both sides in the order of the bits of (X, Y), by a stable radix
    // sort: the file's points are put in by flag first, so points with the
    // same bits keep the order of their flags, and the rows their own.
    struct Keyed {
        std::uint64_t bits;
        std::uint32_t id;
    };
    std::vector<Keyed> scratch;
    auto byPoint = [&](std::span<const float> x, std::span<const float> y, std::span<const std::uint32_t> ids) {
        std::vector<Keyed> items(ids.size());
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const std::uint32_t i = ids[k];
            items[k] = {std::uint64_t{OrderedBits(x[i])} << 32 | OrderedBits(y[i]), i};
        }
        RadixSortByBits(items, scratch, [](const Keyed& k) { return k.bits; });
        std::vector<std::uint32_t> sorted(ids.size());
        for (std::size_t k = 0; k < ids.size(); ++k) sorted[k] = items[k].id;
        return sorted;
    };
    std::vector<std::uint32_t> ids(n);
    std::iota(ids.begin(), ids.end(), 0u);
    const std::vector<std::uint32_t> rows = byPoint(s.XYData.X, s.XYData.Y, ids);
    std::stable_partition(ids.begin(), ids.end(), [&](std::uint32_t i) { return fileFlags[i] == 0; });
    const std::vector<std::uint32_t> file = byPoint(fileX, fileY, ids);
    s.Nondetect.assign(n, 0);
    s.NumNondetects = 0;
    for (std::size_t k = 0; k < n; ++k) {
        s.Nondetect[rows[k]] = fileFlags[file[k]];
        s.NumNondetects += fileFlags[file[k]];
    }
}

std::string NondetectNoteLine(const AnalysisState& s) {
    return " Nondetects taken at their reporting limits: " + PlainInteger(s.NumNondetects);
}

void AddNondetectNote(const AnalysisState& s, std::vector<std::string>& lines) {
    if (s.NondetectsOn) lines.push_back(NondetectNoteLine(s));
}

AtsLineResult FitStateAtsLine(const AnalysisState& s) {
    std::vector<std::uint8_t> none;
    std::span<const std::uint8_t> flags = s.Nondetect;
    if (flags.size() != s.XYData.X.size()) {
        none.assign(s.XYData.X.size(), 0);
        flags = none;
    }
    return FitAtsLine(CensoredData{s.XYData.X, s.XYData.Y, flags});
}

std::string AtsTauText(const AtsLineResult& r, char sep) { return FixedText(r.tau, 4, sep); }

std::string AtsPText(const AtsLineResult& r, char sep) {
    if (!r.pDefined) return "n/a";
    if (r.p >= 0.001) return FixedText(r.p, 4, sep);
    // Below this double precision no longer holds p to full accuracy.
    if (r.p < 1e-300) return "< 1e-300";
    return ScientificText(r.p, 2, sep);
}

Message AtsTooFewDetectsMessage() { return {kAtsTooFewDetects, "Error", MessageIcon::Exclamation}; }

}  // namespace vorlant
