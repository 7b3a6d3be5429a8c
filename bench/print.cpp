// Printing one page on a 300 dpi A4 sheet in landscape, the work between the
// print command and the job handed to the print system, step by step: the
// framed page stretched smoothly onto the printer page, beside the same
// stretch done nearest-pixel (the screen's way, the cheapest a stretch can
// be); the PDF made of the sheet; the whole job on the headless test
// printer (dialog answered at once, the sheet written as a PNG instead of a
// PDF sent). The target for print command to job handed over is 1 s.
#include "imaging/offscreen_buffer.h"
#include "platform/backend.h"
#include "platform/dialogs.h"
#include "platform/gdi_internal.h"
#include "platform/headless/headless.h"
#include "platform/headless/test_printer.h"
#include "platform/print_internal.h"
#include "printing/printer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 844;
constexpr int kPageHeight = 588;

// A page with detail everywhere: stripes and a gradient.
class StripedView : public COffScreenBufferView {
public:
    StripedView()
    {
        m_background.Create(kPageWidth, kPageHeight);
        SetWindowDCSource([](HWND) -> HDC { return nullptr; }, [](HWND, HDC) { return 1; });
        CreateBuffer(nullptr, &m_background);
    }
    void Compose(const RECT*) override
    {
        CDIB* buffer = GetBuffer();
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x) {
                BYTE* p = buffer->PixelAddress(x, y);
                p[0] = static_cast<BYTE>(x * 255 / kPageWidth);
                p[1] = static_cast<BYTE>((x / 7 + y / 5) % 2 ? 230 : 40);
                p[2] = static_cast<BYTE>(y * 255 / kPageHeight);
            }
    }

private:
    CDIB m_background{1, 1};
};

plat::PrinterSettings LandscapeA4()
{
    plat::PrinterSettings s;
    s.name = "bench";
    s.orientation = DMORIENT_LANDSCAPE;
    s.paper = plat::PaperSpec{21000, 29700, 0, 0, 0, 0};
    return s;
}

// A printer DC's page cannot be had without a printer: the stretch is timed
// on the test printer's own page, the nearest-pixel one on a surface DC of
// the same size.
void BM_SmoothStretchOntoPrinterPage(benchmark::State& state)
{
    plat::headless::Reset();
    plat::StartBackend("headless", 1024, 768);
    const std::string dir = std::filesystem::temp_directory_path() / "plumwik-bench-print";
    std::filesystem::create_directories(dir);
    plat::headless::SetTestPrinter(dir);
    PRINTDLGA record{};
    record.lStructSize = PRINTDLGA_SIZE;
    record.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    PrintDlgA(&record);
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(record.hDevMode));
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    ResetDCA(record.hDC, mode);
    GlobalUnlock(record.hDevMode);
    DOCINFOA doc{20, "bench", nullptr, nullptr, 0};
    StartDocA(record.hDC, &doc);
    StartPage(record.hDC);
    CDIB framed(848, 592);
    const RECT placement = CPrinter::PlacePage({0, 0, 848, 592}, GetDeviceCaps(record.hDC, HORZRES),
                                               GetDeviceCaps(record.hDC, VERTRES));
    for (auto _ : state)
        StretchDIBits(record.hDC, placement.left, placement.top, placement.right, placement.bottom, 0, 0, 848, 592,
                      framed.PixelAddress(0, 591), framed.Info(), DIB_RGB_COLORS, SRCCOPY);
    AbortDoc(record.hDC);
    DeleteDC(record.hDC);
    GlobalFree(record.hDevMode);
    GlobalFree(record.hDevNames);
    plat::StopBackend();
    plat::headless::Reset();
    std::filesystem::remove_all(dir);
}

void BM_NearestStretchSameSize(benchmark::State& state)
{
    const plat::SheetGeometry g = plat::GeometryOf(LandscapeA4());
    const int width = g.printable.right - g.printable.left, height = g.printable.bottom - g.printable.top;
    std::vector<uint8_t> bits(static_cast<size_t>(plat::SurfaceStride(width)) * height, 0xFF);
    plat::Surface surface{width, height, plat::SurfaceStride(width), bits.data()};
    HDC dc = plat::CreateSurfaceDC(&surface, POINT{0, 0}, {RECT{0, 0, width, height}}, nullptr);
    CDIB framed(848, 592);
    const RECT placement = CPrinter::PlacePage({0, 0, 848, 592}, width, height);
    for (auto _ : state)
        StretchDIBits(dc, placement.left, placement.top, placement.right, placement.bottom, 0, 0, 848, 592,
                      framed.PixelAddress(0, 591), framed.Info(), DIB_RGB_COLORS, SRCCOPY);
    plat::DestroySurfaceDC(dc);
}

void BM_SheetPdf(benchmark::State& state)
{
    const plat::SheetGeometry g = plat::GeometryOf(LandscapeA4());
    const int width = g.printable.right - g.printable.left, height = g.printable.bottom - g.printable.top;
    std::vector<uint8_t> bits(static_cast<size_t>(plat::SurfaceStride(width)) * height, 0xFF);
    plat::Surface sheet{width, height, plat::SurfaceStride(width), bits.data()};
    StripedView view;
    view.Compose(nullptr);
    HDC dc = plat::CreateSurfaceDC(&sheet, POINT{0, 0}, {RECT{0, 0, width, height}}, nullptr);
    view.DrawToPrinter(dc, CPrinter::PlacePage({0, 0, 848, 592}, width, height));
    plat::DestroySurfaceDC(dc);
    std::string pdf;
    for (auto _ : state) plat::MakeSheetsPdf(g, "Plumwik: Printing", {&sheet}, &pdf);
    state.counters["pdf_kB"] = static_cast<double>(pdf.size()) / 1024;
}

void BM_WholeJobOnTestPrinter(benchmark::State& state)
{
    plat::headless::Reset();
    plat::StartBackend("headless", 1024, 768);
    const std::string dir = std::filesystem::temp_directory_path() / "plumwik-bench-job";
    StripedView view;
    SetPrintedPageView(&view);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        plat::headless::SetTestPrinter(dir);
        state.ResumeTiming();
        CPrinter printer(nullptr, "Plumwik: Printing");
    }
    SetPrintedPageView(nullptr);
    plat::StopBackend();
    plat::headless::Reset();
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_SmoothStretchOntoPrinterPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestStretchSameSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeJobOnTestPrinter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nreference: print command to job handed to the print system, target under 1000 ms for a 300 dpi A4 "
                "sheet;\nthe whole job through a private cupsd is measured by CupsPrintTest (it prints the figure).\n");
    return 0;
}
