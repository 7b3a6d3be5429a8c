// The PDF a cups-pdf queue makes of a job, found and looked at: waited for
// in the job user's PDF folder, described by pdfinfo, rasterised by pdftoppm,
// turned upright and measured.
#pragma once

#include "print_support.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace printtest {

inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// cups-pdf writes to the PDF folder in the home of the job's user (its own
// settings, which a private server does not change), naming the file after
// the job's title and number. Empty after a minute without it.
inline std::string WaitForPdf(int jobId, std::filesystem::file_time_type since)
{
    const passwd* user = getpwuid(geteuid());
    if (!user) return "";
    const std::filesystem::path folder = std::filesystem::path(user->pw_dir) / "PDF";
    const std::string tail = "job_" + std::to_string(jobId) + ".pdf";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Plumwik", 0) != 0 || name.size() < tail.size() ||
                name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            if (entry.last_write_time() < since) continue;
            // Written once its size stops changing.
            const auto size = std::filesystem::file_size(entry.path(), error);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (size > 0 && size == std::filesystem::file_size(entry.path(), error)) return entry.path().string();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// The sheet turned a quarter clockwise.
inline Sheet TurnedRight(const Sheet& in)
{
    Sheet out;
    out.width = in.height;
    out.height = in.width;
    out.pixels.resize(in.pixels.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[static_cast<size_t>(y) * out.width + x] = in.At(y, in.height - 1 - x);
    return out;
}

// pdfinfo's description and the first page at dpi, upright: the queue's
// paper is A4 upright, so, as on a printer, a landscape sheet comes out
// turned a quarter to the left; it is turned back. The PDF is removed.
inline bool LookAtPdf(const std::string& pdf, int dpi, const std::string& scratch, std::string* info, Sheet* sheet)
{
    *info = CommandOutput("pdfinfo " + Quoted(pdf));
    const int status = std::system(("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile " + Quoted(pdf) + " " +
                                    Quoted(scratch)).c_str());
    std::error_code error;
    std::filesystem::remove(pdf, error);
    if (status != 0 || !ReadPng(scratch + ".png", sheet)) return false;
    if (sheet->height > sheet->width) *sheet = TurnedRight(*sheet);
    return true;
}

// Where the ink is (the frame's outer edge), inclusive; false on a blank sheet.
struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;
    double width() const { return right - left + 1; }
    double height() const { return bottom - top + 1; }
};

inline bool FindInk(const Sheet& sheet, Ink* ink)
{
    Ink found{sheet.width, sheet.height, -1, -1};
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (Distance(sheet.At(x, y), 0x00FFFFFF) > 40) {
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            }
    *ink = found;
    return found.right >= found.left;
}

// The sheet's pixel showing page pixel (px, py) of a page framed to
// framedWidth pixels across, inside the ink.
inline uint32_t SheetPixelOfPage(const Sheet& sheet, const Ink& ink, int framedWidth, int px, int py)
{
    const double scale = ink.width() / framedWidth;
    return sheet.At(ink.left + static_cast<int>((px + 2 + 0.5) * scale), ink.top + static_cast<int>((py + 2 + 0.5) * scale));
}

}  // namespace printtest
