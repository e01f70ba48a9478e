// SPDX-License-Identifier: MIT
// Prints what the platform reads from an executable's manifest: its DPI settings, and the
// Windows versions it says it supports.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

const struct {
    const wchar_t* space;
    const wchar_t* name;
} kSettings[] = {
    {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
    {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"},
};

void PrintSettings(HANDLE context)
{
    for (const auto& setting : kSettings) {
        wchar_t value[128];
        SIZE_T length = 0;
        if (QueryActCtxSettingsW(0, context, setting.space, setting.name, value, 128, &length))
            std::printf("%ls %ls\n", setting.name, value);
    }
}

// Windows 10 (1903) added a 64-bit field to each element of the answer, which the headers may
// not know yet: the size of the answer tells which layout it has.
void PrintSupportedVersions(HANDLE context)
{
    alignas(8) unsigned char answer[1024];
    SIZE_T size = 0;
    if (!QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, answer,
                      sizeof answer, &size))
        return;
    DWORD count = 0;
    std::memcpy(&count, answer, sizeof count);
    const bool wide = count > 0 && size == 8 + 32 * count;
    const size_t first = wide ? 8 : 4, stride = wide ? 32 : 20;
    for (DWORD i = 0; i < count; ++i) {
        GUID id;
        DWORD type = 0;
        std::memcpy(&id, answer + first + i * stride, sizeof id);
        std::memcpy(&type, answer + first + i * stride + sizeof id, sizeof type);
        if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            std::printf("supportedOS {%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}\n", id.Data1,
                        id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3],
                        id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    ACTCTXA description = {};
    description.cbSize = sizeof description;
    description.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    description.lpSource = argv[1];
    description.lpResourceName = MAKEINTRESOURCEA(1);
    const HANDLE context = CreateActCtxA(&description);
    if (context == INVALID_HANDLE_VALUE) {
        std::printf("no manifest (error %lu)\n", GetLastError());
        return 1;
    }
    PrintSettings(context);
    PrintSupportedVersions(context);
    ReleaseActCtx(context);
    return 0;
}
