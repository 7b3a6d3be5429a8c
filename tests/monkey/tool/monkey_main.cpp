// plumwik-monkey script SEED EVENTS FILE: writes a monkey script to FILE and
//   prints "EVENTS QUITS" (the input lines in it, and 1 when it ends with a quit).
// plumwik-monkey check FOLDER: checks the program's files in FOLDER; prints
//   the stickers of each page file; exit status 1 when any is wrong.
#include "monkey.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "script") == 0) {
        const monkey::Script script = monkey::MakeScript(std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]));
        std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
        out << script.text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "plumwik-monkey: cannot write %s\n", argv[4]);
            return 2;
        }
        std::printf("%d %d\n", script.events, script.quits ? 1 : 0);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) {
        const monkey::FolderReport report = monkey::CheckFolder(argv[2]);
        for (const std::string& problem : report.problems) std::fprintf(stderr, "monkey: %s\n", problem.c_str());
        std::printf("stickers");
        for (int count : report.stickersPerPage) std::printf(" %d", count);
        std::printf("\n");
        return report.valid ? 0 : 1;
    }
    std::fprintf(stderr, "usage: plumwik-monkey script SEED EVENTS FILE | plumwik-monkey check FOLDER\n");
    return 2;
}
