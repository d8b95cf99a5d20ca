// StackThread on Win32 threads: the stack size is reserved, not committed up front.
#include "host/StackThread.h"

#include <windows.h>

namespace lexorb {

namespace {

DWORD WINAPI runWork(LPVOID work)
{
    (*static_cast<std::function<void()> const*>(work))();
    return 0;
}

}

Result<Ok> StackThread::runAndJoin(std::size_t stackBytes, std::function<void()> const& work)
{
    HANDLE thread = CreateThread(nullptr, stackBytes, runWork, const_cast<std::function<void()>*>(&work),
        STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread)
        return Error { "the thread could not be created" };
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return Ok {};
}

}
