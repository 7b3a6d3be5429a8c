// plumwik-artgen: draws every picture the program needs and writes
//   DATA/<name>.dat           the picture files of the catalogue
//   GEN/resources.S, .cpp     the program's resources (blobs pulled in by .incbin)
//   SHEET (optional)          a contact sheet PNG for reviewing the art
// Usage: plumwik-artgen DATA GEN [--sheet FILE] [--icons DIR] [--wave NAME=FILE]...
// The output depends only on the code and the installed fonts: no clock, no
// unseeded randomness, so every build writes the same bytes.
#include "art.h"

#include <pango/pangocairo.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace art {
void WriteResourceSources(const std::string& genDir, const ArtSet& set);
void WriteContactSheet(const std::string& path, const ArtSet& set, const Image& frame);
}  // namespace art

namespace {

struct Args {
    std::string data, gen, sheet, icons;
    std::vector<std::pair<std::string, std::string>> waves;
};

bool ParseArgs(int argc, char** argv, Args& a)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--sheet" && i + 1 < argc) {
            a.sheet = argv[++i];
        } else if (s == "--icons" && i + 1 < argc) {
            a.icons = argv[++i];
        } else if (s == "--wave" && i + 1 < argc) {
            std::string w = argv[++i];
            auto eq = w.find('=');
            if (eq == std::string::npos) return false;
            a.waves.emplace_back(w.substr(0, eq), w.substr(eq + 1));
        } else {
            positional.push_back(s);
        }
    }
    if (positional.size() != 2) return false;
    a.data = positional[0];
    a.gen = positional[1];
    return true;
}

// Runs the makers on separate threads, each into its own set, and joins the
// sets in a fixed order so the result never depends on timing.
void RunParallel(art::ArtSet& out, const std::vector<std::function<void(art::ArtSet&)>>& makers)
{
    std::vector<art::ArtSet> parts(makers.size());
    std::vector<std::exception_ptr> errors(makers.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < makers.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                makers[i](parts[i]);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        });
    for (auto& t : threads) t.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
    for (auto& p : parts) {
        for (auto& [k, v] : p.dataFiles) out.dataFiles[k] = std::move(v);
        for (auto& r : p.resources) out.resources.push_back(std::move(r));
        for (auto& s : p.samples) out.samples.push_back(std::move(s));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::fprintf(stderr, "usage: plumwik-artgen DATA GEN [--sheet FILE] [--icons DIR] [--wave NAME=FILE]...\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(args.data);
        std::filesystem::create_directories(args.gen);

        for (const char* family : {"Noto Color Emoji", "Andika", "Comic Neue"}) art::RequireFontFamily(family);
        // Font set-up is done once before the threads start.
        art::RenderEmoji("🙂", 16);

        const art::Image frame = art::MakeFrame();
        art::ArtSet set;
        std::vector<std::function<void(art::ArtSet&)>> makers;
        for (int part = 0; part < 4; ++part)
            makers.push_back([&frame, part](art::ArtSet& s) {
                // Two categories per thread.
                for (int c = 2 * part + 1; c <= 2 * part + 2; ++c) art::MakeStickersAndThumbsOf(s, frame, c);
            });
        makers.push_back([](art::ArtSet& s) { art::MakeBackgrounds(s); });
        makers.push_back([&frame](art::ArtSet& s) {
            art::MakeFrameArt(s, frame);
            art::MakeFaces(s, frame);
            art::MakeTitleArt(s);
        });
        makers.push_back([](art::ArtSet& s) {
            art::MakeDialogs(s);
            art::MakeCursorsAndIcon(s);
        });
        RunParallel(set, makers);

        for (auto& [name, path] : args.waves) {
            std::vector<uint8_t> bytes = art::ReadWholeFile(path);
            if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
                std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
                std::fprintf(stderr, "plumwik-artgen: %s is not a RIFF WAVE file\n", path.c_str());
                return 1;
            }
            set.resources.push_back({"WAVE", name, 0, name + ".wav", std::move(bytes)});
        }

        for (auto& [name, bytes] : set.dataFiles) {
            std::string path = args.data + "/" + name;
            if (!art::WriteFileIfChanged(path, bytes)) {
                std::fprintf(stderr, "plumwik-artgen: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        art::WriteResourceSources(args.gen, set);
        if (!args.sheet.empty()) art::WriteContactSheet(args.sheet, set, frame);
        if (!args.icons.empty()) art::WriteIconFiles(args.icons);
        std::printf("plumwik-artgen: %zu picture files, %zu resources\n", set.dataFiles.size(), set.resources.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plumwik-artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
