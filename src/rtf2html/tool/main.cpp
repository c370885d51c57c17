// quillory-rtf2html IN.rtf OUT.htm [options]: converts one file, as the HTML export does, and tells
// how long it took. Options are the converter's ("noFonts", "optimize", "onlyDefiniteOpt"); with
// --time the run's time and speed go to standard error.

#include "rtf2html/r2hconv.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IN.rtf OUT.htm [noFonts] [optimize] [onlyDefiniteOpt] [--time]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> options;
    bool time = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time") == 0)
            time = true;
        else
            options.emplace_back(argv[i]);
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    try {
        rtf2html::ConvertRtfToHtml(argv[1], argv[2], options);
    } catch (const rtf2html::ConvertError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    if (time) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        struct stat st
        {
        };
        const double megabytes = stat(argv[1], &st) == 0 ? st.st_size / 1e6 : 0;
        std::fprintf(stderr, "%.3f s, %.1f MB/s\n", seconds, seconds > 0 ? megabytes / seconds : 0);
    }
    return status;
}
