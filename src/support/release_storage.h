// Letting go of a buffer's memory before a larger one is made.
#pragma once

namespace vorlant {

// Empties a container and gives its storage back. `v = {}` empties a
// std::vector but keeps its capacity: the memory would stay taken.
template <typename Container>
void ReleaseStorage(Container& c) noexcept {
    Container().swap(c);
}

}  // namespace vorlant
