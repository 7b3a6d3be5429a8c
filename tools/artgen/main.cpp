// plumwik-artgen: draws every picture the program needs and writes
//   DATA/<name>.dat           the picture files of the catalogue
//   GEN/resources.S, .cpp     the program's resources (blobs pulled in by .incbin)
//   DATA/LANG/<name>.dat      each picture with words, drawn in language LANG
//                             (only those that differ from the English one)
//   SHEET (optional)          a contact sheet PNG for reviewing the art
// Usage: plumwik-artgen DATA GEN [--sheet FILE] [--icons DIR] [--wave NAME=FILE]...
//                      [--lang LANG=CATALOGUE.mo]...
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
    std::vector<std::pair<std::string, std::string>> languages;
};

// NAME=VALUE, both non-empty.
bool SplitPair(const std::string& s, std::vector<std::pair<std::string, std::string>>& into)
{
    auto eq = s.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == s.size()) return false;
    into.emplace_back(s.substr(0, eq), s.substr(eq + 1));
    return true;
}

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
            if (!SplitPair(argv[++i], a.waves)) return false;
        } else if (s == "--lang" && i + 1 < argc) {
            if (!SplitPair(argv[++i], a.languages)) return false;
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

// The pictures that hold words, drawn in one language: only the dialogs
// carry words. A picture that comes out exactly as the English one ("OK" in
// many languages) is left out, and the program shows the English one.
std::map<std::string, std::vector<uint8_t>> DrawInLanguage(const art::Language& language,
                                                           const art::ArtSet& english)
{
    std::map<std::string, const std::vector<uint8_t>*> englishPictures;
    for (const auto& r : english.resources)
        if (r.type == "BITMAP") englishPictures[r.name] = &r.bytes;
    art::LanguageScope scope(&language);
    art::ArtSet set;
    art::MakeDialogs(set);
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& r : set.resources) {
        if (r.type != "BITMAP") continue;
        auto it = englishPictures.find(r.name);
        if (it != englishPictures.end() && *it->second == r.bytes) continue;
        files[r.name + ".dat"] = art::Q3FromPackedDib(r.bytes);
    }
    return files;
}

// Writes a language's pictures into DATA/LANG and drops the ones an earlier
// build left there that this one no longer draws.
bool WriteLanguageFolder(const std::string& dir, const std::map<std::string, std::vector<uint8_t>>& files)
{
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".dat" && !files.count(entry.path().filename().string()))
            std::filesystem::remove(entry.path());
    for (const auto& [name, bytes] : files) {
        const std::string path = dir + "/" + name;
        if (!art::WriteFileIfChanged(path, bytes)) {
            std::fprintf(stderr, "plumwik-artgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::fprintf(stderr, "usage: plumwik-artgen DATA GEN [--sheet FILE] [--icons DIR] [--wave NAME=FILE]... [--lang LANG=FILE.mo]...\n");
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

        std::vector<art::Language> languages;
        for (auto& [code, catalogue] : args.languages) {
            languages.emplace_back(code, art::ReadCatalogue(catalogue));
            if (!languages.back().family().empty()) art::RequireFontFamily(languages.back().family());
        }
        std::vector<std::map<std::string, std::vector<uint8_t>>> translated(languages.size());
        {
            std::vector<std::function<void(art::ArtSet&)>> languageMakers;
            for (size_t i = 0; i < languages.size(); ++i)
                languageMakers.push_back([&, i](art::ArtSet&) { translated[i] = DrawInLanguage(languages[i], set); });
            art::ArtSet unused;
            RunParallel(unused, languageMakers);
        }
        for (size_t i = 0; i < languages.size(); ++i)
            if (!WriteLanguageFolder(args.data + "/" + languages[i].code(), translated[i])) return 1;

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
        size_t translatedFiles = 0;
        for (const auto& files : translated) translatedFiles += files.size();
        std::printf("plumwik-artgen: %zu picture files, %zu resources, %zu pictures in %zu languages\n",
                    set.dataFiles.size(), set.resources.size(), translatedFiles, languages.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plumwik-artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
