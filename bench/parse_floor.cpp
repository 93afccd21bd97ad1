// The floor of reading an input file: one sized read of the whole file and
// std::from_chars over every field, nothing else. Whole-process timings of
// vorlant-batch are quoted as multiples of this program's on the same file.
#include <charconv>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlant_parse_floor FILE\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "rb");
    struct stat st {};
    if (f == nullptr || ::fstat(fileno(f), &st) != 0) return 1;
    const auto size = static_cast<std::size_t>(st.st_size);
    auto text = std::make_unique_for_overwrite<char[]>(size);
    const bool read = std::fread(text.get(), 1, size, f) == size;
    std::fclose(f);
    if (!read) return 1;
    const char* p = text.get();
    const char* end = p + size;
    double sum = 0.0;
    long fields = 0;
    while (p < end) {
        float v = 0.0f;
        const auto r = std::from_chars(p, end, v);
        if (r.ec == std::errc()) {
            sum += v;
            ++fields;
            p = r.ptr;
        } else {
            ++p;  // header text, tabs and line ends
        }
    }
    std::printf("%ld fields, sum %g\n", fields, sum);
    return 0;
}
