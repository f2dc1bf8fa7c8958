// The first load of a full-HD BMP through the image cache against LoadImageW of the same
// file, measured in one run, and what a cache hit costs when the key names a host variable.
#include "bmp_writer.h"
#include "common/bench_timer.h"
#include "common/probe.h"
#include "host/standin_host.h"
#include "images_probe.h"

#include <cstdio>
#include <string>

namespace {

bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return written == bytes.size();
}

} // namespace

int main() {
    standin::Host host;
    if (!bench::StartProbe(host, L"rivelleimagesprobe.dll")) {
        return 1;
    }
    const auto load = bench::Export<ProbeLoadImageFn>(host, "ProbeLoadImage");
    const auto release = bench::Export<ProbeReleaseImagesFn>(host, "ProbeReleaseImages");

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"rivelle-images-bench";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\full-hd.bmp";
    bmptest::BmpShape shape;
    shape.width = 1920;
    shape.height = 1080;
    shape.bits = 24;
    shape.pixels = bmptest::StoreRows(1920, 1080, 24, [](int x, int y) {
        return static_cast<uint32_t>(x * 2654435761u ^ y * 40503u);
    });
    if (!WriteFileBytes(path, bmptest::WriteBmp(shape))) {
        std::printf("cannot write the test image\n");
        return 1;
    }

    // Each side makes the bitmap and deletes it again, so that both pay for the same objects.
    const auto [system, ours] = bench::CompareInterleaved(
        7, 20,
        [&](int) {
            DeleteObject(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                    LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        },
        [&](int) {
            load(path.c_str());
            release();
        });
    std::printf("First load of a 1920 by 1080 24-bit BMP (6 MB), bitmap deleted again\n");
    bench::Report("LoadImageW, LR_LOADFROMFILE | LR_CREATEDIBSECTION", system, "ms");
    bench::Report("LoadCachedImage (read, check, CreateDIBSection)", ours, "ms");
    bench::ReportRatio("ratio, LoadCachedImage against LoadImageW", ours, system, 1.0);

    host.SetVariable(L"Folder", folder);
    const std::wstring withVariable = L"[Folder]\\full-hd.bmp";
    if (load(withVariable.c_str()) != 1 || load(path.c_str()) != 1) {
        std::printf("the image did not load\n");
        return 1;
    }
    const auto [plainHit, variableHit] = bench::CompareInterleaved(
        7, 2000, [&](int) { load(path.c_str()); }, [&](int) { load(withVariable.c_str()); });
    std::printf("Cache hit (one paint of an image element)\n");
    bench::Report("key without variables", plainHit);
    bench::Report("key with one variable reference (one GetVariable)", variableHit);
    release();
    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
