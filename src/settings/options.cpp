#include "settings/options.h"

#include "diagnostics/log.h"
#include "document/binary_stream.h"
#include "document/replace_file.h"

int32_t bShowFlipStkr = 1;
int32_t bShowRemoveStkr = 1;
int32_t bShowNewStkr = 1;
int32_t bShowMoveStkr = 1;

std::string g_strOptionsPath;

namespace {

const char* const kOptionsSignature = "STKROPTN";
constexpr int32_t kOptionsVersion = 0x300;

}  // namespace

CInitialization::CInitialization(const std::string& directory)
{
    bShowFlipStkr = 1;
    bShowRemoveStkr = 1;
    bShowNewStkr = 1;
    bShowMoveStkr = 1;
    g_strOptionsPath = directory + "\\options3.dta";
    ReadOptions();
}

CInitialization::CInitialization() = default;

CInitialization::~CInitialization() = default;

void CInitialization::Serialize(CBinaryOutStream& out)
{
    out.WriteString(kOptionsSignature);
    out.WriteInt(kOptionsVersion);
    out.WriteInt(bShowFlipStkr);
    out.WriteInt(bShowRemoveStkr);
    out.WriteInt(bShowNewStkr);
    out.WriteInt(bShowMoveStkr);
}

// Each flag takes its value right after its own read, so a file that ends
// inside the flags keeps the ones read in full.
void CInitialization::DeSerialize(CBinaryInStream& in)
{
    if (in.ReadString() != kOptionsSignature) {
        WriteLog("CInitialization::DeSerialize: file text is wrong");
        throw StreamError{"CInitialization::DeSerialize: file text is wrong"};
    }
    if (in.ReadInt() != kOptionsVersion) {
        WriteLog("CInitialization::DeSerialize: file version number is wrong");
        throw StreamError{"CInitialization::DeSerialize: file version number is wrong"};
    }
    bShowFlipStkr = in.ReadInt();
    bShowRemoveStkr = in.ReadInt();
    bShowNewStkr = in.ReadInt();
    bShowMoveStkr = in.ReadInt();
}

// Written beside the old file and renamed over it, so a failed or torn write
// never loses the flags saved before. Failures are swallowed: the flags work
// in memory for this run.
void CInitialization::WriteOptions()
{
    CFileReplacement replacement(g_strOptionsPath);
    std::unique_ptr<CBinaryOutStream> out;
    try {
        out = replacement.Open();
        Serialize(*out);
    } catch (...) {
        return;
    }
    replacement.Commit(std::move(out));
}

void CInitialization::ReadOptions()
{
    try {
        CBinaryInStream in(g_strOptionsPath);
        DeSerialize(in);
        in.close();
    } catch (...) {
        WriteOptions();
    }
}
