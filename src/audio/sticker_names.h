// The stickers' names, said aloud when a child takes a sticker.
#pragma once

#include <string>

class MessageCatalogue;

constexpr int kStickerNameCount = 224;

// Whether taking a sticker says its name (--speak); off, the program sounds
// as it always did.
extern bool g_bSpeakNames;

// Says the name of the sticker of a catalogue index in the program's
// language, when the names are to be said.
void SayStickerName(int index);

// The English name of the sticker of a catalogue index (0 to 223), or null.
const char* StickerName(int index);
// The name in a catalogue's language; English where it has none.
std::string StickerNameIn(const MessageCatalogue& catalogue, int index);
// The catalogue of the program's language (data3\LANG\plumwik.mo), read on
// the first call; empty for English.
const MessageCatalogue& ProgramCatalogue();
