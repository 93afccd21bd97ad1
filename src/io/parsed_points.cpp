#include "io/parsed_points.h"

#include <mutex>
#include <optional>

namespace vorlant {
namespace {
std::mutex heldMutex;
std::optional<ParsedPoints> held;
}  // namespace

void KeepParsedPoints(ParsedPoints points) {
    std::lock_guard<std::mutex> lock(heldMutex);
    held = std::move(points);
}

void ForgetParsedPoints() {
    std::optional<ParsedPoints> old;
    std::lock_guard<std::mutex> lock(heldMutex);
    old.swap(held);
}

bool TakeParsedPoints(const LineReader& reader, int xColumn, int yColumn, bool firstLineIsHeader,
                      ParsedPoints& into) {
    std::optional<ParsedPoints> p;
    {
        std::lock_guard<std::mutex> lock(heldMutex);
        p.swap(held);
    }
    if (!p) return false;
    // A live buffer is the same object only when both readers shared it, so
    // the file was unchanged between them.
    const auto source = p->text.lock();
    const auto current = reader.Buffer().lock();
    if (!source || source != current || p->XColumn != xColumn || p->YColumn != yColumn ||
        p->firstLineIsHeader != firstLineIsHeader)
        return false;
    into = std::move(*p);
    return true;
}

}  // namespace vorlant
