// The catalogue reader against msgfmt's own output and against damaged files.
#include "settings/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::string kGerman = std::string(PLUMWIK_BINARY_DIR) + "/po/de.mo";

TEST(MessageCatalogue, ReadsWhatMsgfmtWrote)
{
    MessageCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load(kGerman));
    EXPECT_EQ(catalogue.Translate("A sticker book for small children"), "Ein Stickerbuch für kleine Kinder");
    EXPECT_EQ(catalogue.Translate("sticker", "dog"), "Hund");
    EXPECT_EQ(catalogue.Translate("dog"), "dog") << "a name is found only in its context";
    EXPECT_EQ(catalogue.Translate("no such text"), "no such text");
    EXPECT_EQ(catalogue.Translate(""), "") << "the header is no translation";
}

TEST(MessageCatalogue, RefusesEveryCutOfTheFileAndTablesThatPointOutside)
{
    const std::vector<uint8_t> good = Bytes(kGerman);
    ASSERT_GT(good.size(), 100u);
    MessageCatalogue catalogue;
    // Every cut through the tables or the strings leaves a string past the end.
    for (size_t size = 0; size < good.size(); size += 7) {
        EXPECT_FALSE(catalogue.Parse(good.data(), size)) << size;
        EXPECT_EQ(catalogue.size(), 0u);
    }
    std::vector<uint8_t> bad = good;
    bad[8] = bad[9] = bad[10] = bad[11] = 0xFF;   // four billion strings
    EXPECT_FALSE(catalogue.Parse(bad.data(), bad.size()));
    bad = good;
    bad[12] = bad[13] = bad[14] = 0xFF;           // the table of originals far outside
    EXPECT_FALSE(catalogue.Parse(bad.data(), bad.size()));
    bad = good;
    bad[0] = 'X';
    EXPECT_FALSE(catalogue.Parse(bad.data(), bad.size()));
    EXPECT_FALSE(catalogue.Load("/nonexistent/plumwik.mo"));
}

}  // namespace
