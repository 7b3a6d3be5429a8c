// The name of every sticker, as a three-year-old would say it, in the
// catalogue's order (category by category, 28 each). The names are English
// here and translated in po/LANG.po under the context "sticker".
#include "audio/sticker_names.h"

#include "settings/language.h"
#include "settings/message_catalogue.h"
#include "imaging/file.h"
#include "platform/files.h"
#include "platform/speech.h"

#include <mutex>

// Marks a name for the template (xgettext --keyword=NC_:1c,2); the text stays English.
#define NC_(context, text) text

namespace {

// The position in this table is the sticker's catalogue index, so an entry moved, added or dropped
// shifts the name of each sticker after it. With 28 names to a category, "whale" opens the second
// at 28, "apple" the third at 56, and "T. rex" closes the eighth at 7 * 28 + 27 = 223. Too many
// names do not compile, but too few leave null pointers at the end. The English text is also the
// key of the translation, so a reworded name needs the same change in the po files.
const char* const kStickerNames[kStickerNameCount] = {
    // 1 animals
    NC_("sticker", "dog"), NC_("sticker", "cat"), NC_("sticker", "bunny"), NC_("sticker", "bear"),
    NC_("sticker", "panda"), NC_("sticker", "koala"), NC_("sticker", "lion"), NC_("sticker", "tiger"),
    NC_("sticker", "cow"), NC_("sticker", "pig"), NC_("sticker", "frog"), NC_("sticker", "monkey"),
    NC_("sticker", "fox"), NC_("sticker", "hen"), NC_("sticker", "chick"), NC_("sticker", "duck"),
    NC_("sticker", "owl"), NC_("sticker", "horse"), NC_("sticker", "sheep"), NC_("sticker", "giraffe"),
    NC_("sticker", "zebra"), NC_("sticker", "elephant"), NC_("sticker", "hedgehog"), NC_("sticker", "squirrel"),
    NC_("sticker", "hamster"), NC_("sticker", "bee"), NC_("sticker", "ladybird"), NC_("sticker", "butterfly"),
    // 2 the sea
    NC_("sticker", "whale"), NC_("sticker", "blue whale"), NC_("sticker", "dolphin"), NC_("sticker", "fish"),
    NC_("sticker", "stripy fish"), NC_("sticker", "puffer fish"), NC_("sticker", "shark"),
    NC_("sticker", "octopus"), NC_("sticker", "squid"), NC_("sticker", "crab"), NC_("sticker", "lobster"),
    NC_("sticker", "shrimp"), NC_("sticker", "shell"), NC_("sticker", "seal"), NC_("sticker", "otter"),
    NC_("sticker", "turtle"), NC_("sticker", "jellyfish"), NC_("sticker", "coral"), NC_("sticker", "wave"),
    NC_("sticker", "anchor"), NC_("sticker", "sailing boat"), NC_("sticker", "mermaid"),
    NC_("sticker", "merman"), NC_("sticker", "island"), NC_("sticker", "diving mask"),
    NC_("sticker", "fishing rod"), NC_("sticker", "penguin"), NC_("sticker", "flamingo"),
    // 3 food
    NC_("sticker", "apple"), NC_("sticker", "pear"), NC_("sticker", "orange"), NC_("sticker", "lemon"),
    NC_("sticker", "banana"), NC_("sticker", "watermelon"), NC_("sticker", "grapes"),
    NC_("sticker", "strawberry"), NC_("sticker", "cherries"), NC_("sticker", "peach"),
    NC_("sticker", "pineapple"), NC_("sticker", "carrot"), NC_("sticker", "corn"), NC_("sticker", "broccoli"),
    NC_("sticker", "bread"), NC_("sticker", "cheese"), NC_("sticker", "egg"), NC_("sticker", "pizza"),
    NC_("sticker", "burger"), NC_("sticker", "fries"), NC_("sticker", "hot dog"), NC_("sticker", "pancakes"),
    NC_("sticker", "ice cream"), NC_("sticker", "doughnut"), NC_("sticker", "cookie"),
    NC_("sticker", "cupcake"), NC_("sticker", "lollipop"), NC_("sticker", "chocolate"),
    // 4 vehicles
    NC_("sticker", "car"), NC_("sticker", "taxi"), NC_("sticker", "big car"), NC_("sticker", "bus"),
    NC_("sticker", "trolley bus"), NC_("sticker", "racing car"), NC_("sticker", "police car"),
    NC_("sticker", "ambulance"), NC_("sticker", "fire engine"), NC_("sticker", "van"), NC_("sticker", "truck"),
    NC_("sticker", "big truck"), NC_("sticker", "tractor"), NC_("sticker", "pickup"), NC_("sticker", "moped"),
    NC_("sticker", "motorbike"), NC_("sticker", "bike"), NC_("sticker", "scooter"),
    NC_("sticker", "steam train"), NC_("sticker", "fast train"), NC_("sticker", "helicopter"),
    NC_("sticker", "plane"), NC_("sticker", "little plane"), NC_("sticker", "ship"),
    NC_("sticker", "speedboat"), NC_("sticker", "canoe"), NC_("sticker", "cable car"), NC_("sticker", "tram"),
    // 5 plants and weather
    NC_("sticker", "sunflower"), NC_("sticker", "tulip"), NC_("sticker", "rose"), NC_("sticker", "blossom"),
    NC_("sticker", "daisy"), NC_("sticker", "pink flower"), NC_("sticker", "cactus"),
    NC_("sticker", "palm tree"), NC_("sticker", "tree"), NC_("sticker", "pine tree"), NC_("sticker", "clover"),
    NC_("sticker", "leaf"), NC_("sticker", "autumn leaves"), NC_("sticker", "mushroom"),
    NC_("sticker", "little plant"), NC_("sticker", "plant pot"), NC_("sticker", "sun"),
    NC_("sticker", "sun and cloud"), NC_("sticker", "cloud"), NC_("sticker", "rain"), NC_("sticker", "storm"),
    NC_("sticker", "rainbow"), NC_("sticker", "snowflake"), NC_("sticker", "snowman"),
    NC_("sticker", "umbrella"), NC_("sticker", "raindrop"), NC_("sticker", "lightning"),
    NC_("sticker", "sun and rain"),
    // 6 toys and games
    NC_("sticker", "teddy bear"), NC_("sticker", "yo-yo"), NC_("sticker", "kite"), NC_("sticker", "football"),
    NC_("sticker", "basketball"), NC_("sticker", "rugby ball"), NC_("sticker", "baseball"),
    NC_("sticker", "tennis ball"), NC_("sticker", "volleyball"), NC_("sticker", "dice"),
    NC_("sticker", "puzzle"), NC_("sticker", "dartboard"), NC_("sticker", "nesting doll"),
    NC_("sticker", "game controller"), NC_("sticker", "robot"), NC_("sticker", "merry-go-round"),
    NC_("sticker", "paints"), NC_("sticker", "crayon"), NC_("sticker", "skateboard"),
    NC_("sticker", "flying disc"), NC_("sticker", "boomerang"), NC_("sticker", "bowling"),
    NC_("sticker", "ping-pong"), NC_("sticker", "sledge"), NC_("sticker", "ice skate"), NC_("sticker", "slide"),
    NC_("sticker", "badminton"), NC_("sticker", "big wheel"),
    // 7 music and parties
    NC_("sticker", "balloon"), NC_("sticker", "party popper"), NC_("sticker", "confetti"),
    NC_("sticker", "present"), NC_("sticker", "birthday cake"), NC_("sticker", "party face"),
    NC_("sticker", "ribbon"), NC_("sticker", "piñata"), NC_("sticker", "hand drum"), NC_("sticker", "horn"),
    NC_("sticker", "guitar"), NC_("sticker", "piano"), NC_("sticker", "drum"), NC_("sticker", "trumpet"),
    NC_("sticker", "saxophone"), NC_("sticker", "violin"), NC_("sticker", "banjo"), NC_("sticker", "accordion"),
    NC_("sticker", "microphone"), NC_("sticker", "headphones"), NC_("sticker", "bell"),
    NC_("sticker", "top hat"), NC_("sticker", "dancer"), NC_("sticker", "disco dancer"),
    NC_("sticker", "pumpkin"), NC_("sticker", "Christmas tree"), NC_("sticker", "sweet"),
    NC_("sticker", "popcorn"),
    // 8 space and fantasy
    NC_("sticker", "rocket"), NC_("sticker", "flying saucer"), NC_("sticker", "satellite"),
    NC_("sticker", "Earth"), NC_("sticker", "planet"), NC_("sticker", "moon"), NC_("sticker", "full moon"),
    NC_("sticker", "star"), NC_("sticker", "sparkly star"), NC_("sticker", "dinosaur"), NC_("sticker", "comet"),
    NC_("sticker", "alien"), NC_("sticker", "little monster"), NC_("sticker", "astronaut"),
    NC_("sticker", "telescope"), NC_("sticker", "dragon"), NC_("sticker", "baby dragon"),
    NC_("sticker", "unicorn"), NC_("sticker", "fairy"), NC_("sticker", "wizard"), NC_("sticker", "castle"),
    NC_("sticker", "crown"), NC_("sticker", "jewel"), NC_("sticker", "magic wand"),
    NC_("sticker", "crystal ball"), NC_("sticker", "genie"), NC_("sticker", "ghost"), NC_("sticker", "T. rex"),
};

}  // namespace

// Tested first in SayStickerName: while it is false, taking a sticker neither loads the catalogue
// nor reaches the speech code.
bool g_bSpeakNames = false;

// The one place where an index is checked; the functions below take its null as the sign of a
// number that names no sticker.
const char* StickerName(int index)
{
    // The index is signed, so both ends need the test: -1 and 224 give null, 0 and 223 are the
    // outermost valid values.
    if (index < 0 || index >= kStickerNameCount) return nullptr;
    // The result points to a string literal, which lives as long as the program; callers neither
    // copy nor free it.
    return kStickerNames[index];
}

// Works with whichever catalogue it is handed, not just the program's own. The context "sticker"
// must stay the same as in the NC_ marks of the table, since the lookup uses both context and
// text.
std::string StickerNameIn(const MessageCatalogue& catalogue, int index)
{
    const char* name = StickerName(index);
    // An index outside the table gives an empty string, and the null name never reaches Translate.
    return name ? catalogue.Translate("sticker", name) : std::string();
}

// The language is looked up on the first call alone, so it must be settled before then; a later
// change of language leaves this catalogue as it is. The reference stays valid until the program
// ends.
const MessageCatalogue& ProgramCatalogue()
{
    static MessageCatalogue catalogue;
    static std::once_flag loaded;
    // Callers that arrive together wait here until the first has finished loading, so none sees a
    // half-filled catalogue. Returning early for English counts as done too, whereas an exception
    // would leave the flag unset and the next call would try again.
    std::call_once(loaded, [] {
        const std::string& language = PictureLanguage();
        // An empty language stands for English: the table already holds those names, so no file is
        // needed.
        if (language.empty()) return;
        // For a language "de" this gives \data3\de\plumwik.mo.
        const std::string name = "\\data3\\" + language + "\\plumwik.mo";
        catalogue.Load(plat::HostPath(CFileManager::MakePath(name.c_str()).c_str()));
    });
    return catalogue;
}

// Combines the functions above: the index is checked, the name is translated through the program's
// catalogue, and the text goes to the speech code together with its language.
void SayStickerName(int index)
{
    // The switch comes first, so a silent program does no further work. The second test keeps a
    // bad index from being sent on as an empty text.
    if (!g_bSpeakNames || !StickerName(index)) return;
    // With an empty language, index 0 is spoken as "dog", because the catalogue then has no
    // entries and the English name comes back.
    plat::Speak(PictureLanguage(), StickerNameIn(ProgramCatalogue(), index));
}
