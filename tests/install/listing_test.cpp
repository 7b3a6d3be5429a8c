// The software centre's listing: the metainfo's screenshots are the ones the
// build made, each captioned; every release has its notes; the content
// rating names every attribute; the controls and the catalogue are declared.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// The build folder, compiled in as a macro. The metainfo and the screenshots it names are both
// read from here, so the tests judge what the build produced, not the templates or pictures of the
// source tree.
const std::string kBuild = PLUMWIK_BINARY_DIR;

// A file that cannot be opened gives an empty string, not an error. Each test below then fails at
// its own first search, so an empty listing never passes.
std::string Metainfo()
{
    std::ifstream in(kBuild + "/packaging/org.plumwik.Plumwik.metainfo.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parts of text between open and close, in order.
std::vector<std::string> Between(const std::string& text, const std::string& open, const std::string& close)
{
    std::vector<std::string> parts;
    // The search goes on from the closing mark, so parts come out in file order and never overlap:
    // "<a>x</a><a>y</a>" gives x, then y. An opening mark with no closing one ends the loop, and
    // its text is dropped.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const size_t end = text.find(close, at);
        if (end == std::string::npos) break;
        parts.push_back(text.substr(at, end - at));
        at = end;
    }
    return parts;
}

// A PNG file starts with an 8-byte signature, then the header chunk's length and type, 4 bytes
// each, which puts the width at byte 16 and the height at byte 20. The first 24 bytes are
// therefore enough. On failure the outputs keep their old values.
bool PngSize(const std::string& path, uint32_t* width, uint32_t* height)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N') return false;
    // PNG numbers have their highest byte first: 00 00 04 00 is 1024. The casts come before the
    // shifts because a byte would otherwise widen to a signed int, which a high byte moved up 24
    // bits can overflow.
    auto be32 = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    *width = be32(16);
    *height = be32(20);
    return true;
}

TEST(Listing, EveryScreenshotIsCaptionedAndMadeByThisBuild)
{
    const std::string metainfo = Metainfo();
    // Group 1 matches only on the default screenshot and group 2 is the element's body. [\s\S] is
    // used because a dot does not match a line break, and the lazy *? stops at the nearest closing
    // tag instead of swallowing the screenshots that follow.
    const std::regex screenshot(R"(<screenshot( type="default")?>([\s\S]*?)</screenshot>)");
    std::vector<std::string> shots;
    int defaults = 0;
    for (std::sregex_iterator it(metainfo.begin(), metainfo.end(), screenshot), end; it != end; ++it) {
        defaults += (*it)[1].matched;
        shots.push_back((*it)[2].str());
    }
    // Without this, a listing with no screenshots would skip the loop's checks.
    ASSERT_FALSE(shots.empty());
    for (const std::string& shot : shots) {
        EXPECT_NE(shot.find("<caption>"), std::string::npos) << shot;
        std::smatch image;
        ASSERT_TRUE(std::regex_search(shot, image, std::regex(R"(<image[^>]*>https://[^<]*/([a-z]+\.png)</image>)")))
            << shot;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(PngSize(kBuild + "/screenshots/" + image[1].str(), &w, &h)) << image[1];
        EXPECT_EQ(w, 1024u);
        EXPECT_EQ(h, 768u);
    }
    EXPECT_EQ(defaults, 1) << "one screenshot comes first";
}

TEST(Listing, EveryReleaseHasItsNotes)
{
    // The space after the tag name keeps the enclosing <releases> element from matching. Each part
    // begins with the release's attributes.
    const std::vector<std::string> releases = Between(Metainfo(), "<release ", "</release>");
    ASSERT_FALSE(releases.empty());
    for (const std::string& release : releases) EXPECT_NE(release.find("<description>"), std::string::npos) << release;
}

TEST(Listing, TheContentRatingNamesEveryAttribute)
{
    const std::string metainfo = Metainfo();
    // These are plain text searches, so quotes and spacing must match exactly, and an attribute
    // that is left out fails just like one with a value other than none.
    EXPECT_NE(metainfo.find("<content_rating type=\"oars-1.1\">"), std::string::npos);
    for (const char* id :
         {"violence-cartoon", "violence-fantasy", "violence-realistic", "violence-bloodshed", "violence-sexual",
          "violence-desecration", "violence-slavery", "violence-worship", "drugs-alcohol", "drugs-narcotics",
          "drugs-tobacco", "sex-nudity", "sex-themes", "sex-homosexuality", "sex-prostitution", "sex-adultery",
          "sex-appearance", "language-profanity", "language-humor", "language-discrimination", "social-chat",
          "social-info", "social-audio", "social-location", "social-contacts", "money-purchasing", "money-gambling"})
        EXPECT_NE(metainfo.find("<content_attribute id=\"" + std::string(id) + "\">none</content_attribute>"),
                  std::string::npos)
            << id;
}

TEST(Listing, DeclaresItsControlsAndItsCatalogue)
{
    const std::string metainfo = Metainfo();
    const std::vector<std::string> supports = Between(metainfo, "<supports>", "</supports>");
    // Stops the test here when the element is absent, since supports[0] is read next.
    ASSERT_EQ(supports.size(), 1u);
    for (const char* control : {"pointing", "touch", "keyboard"})
        EXPECT_NE(supports[0].find("<control>" + std::string(control) + "</control>"), std::string::npos) << control;
    EXPECT_NE(metainfo.find("<translation type=\"gettext\">plumwik</translation>"), std::string::npos);
}

}  // namespace
