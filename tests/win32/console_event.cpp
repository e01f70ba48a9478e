// SPDX-License-Identifier: MIT
// Sends a console's control event to the program that owns the window of a given title, as a
// console itself does: a thread of that program started at CtrlRoutine, with the event.
// usage: console_event TITLE EVENT   (0 Ctrl+C, 1 Ctrl+Break, 2 the console closed, 5 a logoff,
//                                     6 a shutdown)
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: console_event TITLE EVENT\n");
        return 2;
    }
    const HWND window = FindWindowA(nullptr, argv[1]);
    DWORD processId = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &processId) == 0) {
        std::fprintf(stderr, "console_event: no window titled %s\n", argv[1]);
        return 1;
    }
    // kernelbase lies at the same address in every program of the session.
    const FARPROC found = GetProcAddress(GetModuleHandleA("kernelbase.dll"), "CtrlRoutine");
    const auto ctrlRoutine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(found));
    const HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                           PROCESS_VM_WRITE | PROCESS_VM_READ,
                                       FALSE, processId);
    const auto event = reinterpret_cast<void*>(static_cast<uintptr_t>(std::strtoul(argv[2], nullptr, 0)));
    const HANDLE thread = ctrlRoutine != nullptr && process != nullptr
                              ? CreateRemoteThread(process, nullptr, 0, ctrlRoutine, event, 0, nullptr)
                              : nullptr;
    if (thread == nullptr) {
        std::fprintf(stderr, "console_event: cannot start CtrlRoutine in the program (error %lu)\n", GetLastError());
        return 1;
    }
    CloseHandle(thread);
    CloseHandle(process);
    return 0;
}
