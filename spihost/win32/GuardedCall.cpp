#include "spihost/win32/GuardedCall.h"

#include <atomic>
#include <mutex>

namespace spihost {

namespace {

    struct Guard {
        void* jump[5] = {}; // for __builtin_setjmp: frame, resume address, stack
        DWORD code = 0;
        Guard* outer = nullptr;
#ifndef _WIN64
        // The thread's chain of handler records when the call began. Code
        // of other compilers links records of its frames into it; after the
        // jump past those frames the chain must not point into them.
        EXCEPTION_REGISTRATION_RECORD* handlers = nullptr;
#endif
    };

    DWORD g_slot = TLS_OUT_OF_INDEXES;
    // The filter that was first in line before ours: asked about every
    // exception the guard does not recover.
    std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_previous { nullptr };
    // Set while this thread's exception is with the filter behind ours,
    // which may in turn call the one it replaced: ours again.
    thread_local bool t_passingOn = false;
    std::once_flag g_installed;

#ifndef _WIN64
    // The thread's information block, from its segment (NtCurrentTeb reads
    // it through an array the compiler takes for empty).
    NT_TIB* ThreadBlock()
    {
        NT_TIB* tib = nullptr;
        asm("movl %%fs:0x18, %0" : "=r"(tib));
        return tib;
    }
#endif

    Guard* CurrentGuard()
    {
        return g_slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<Guard*>(TlsGetValue(g_slot));
    }

    // Where a faulted thread resumes: on the stack below the fault, from
    // which it jumps back to the start of its guarded call.
    [[noreturn]] void Recover()
    {
        Guard* guard = CurrentGuard();
#ifndef _WIN64
        ThreadBlock()->ExceptionList = guard->handlers;
#endif
        __builtin_longjmp(guard->jump, 1);
    }

    LONG WINAPI Filter(EXCEPTION_POINTERS* exception)
    {
        Guard* guard = CurrentGuard();
        if (!guard || exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
            const LPTOP_LEVEL_EXCEPTION_FILTER previous = g_previous.load();
            if (!previous || t_passingOn)
                return EXCEPTION_CONTINUE_SEARCH;
            t_passingOn = true;
            const LONG answer = previous(exception);
            t_passingOn = false;
            return answer;
        }
        guard->code = exception->ExceptionRecord->ExceptionCode;
        CONTEXT* context = exception->ContextRecord;
        // Some room below the fault, aligned as at a function's entry.
#ifdef _WIN64
        context->Rsp = ((context->Rsp - 512) & ~DWORD64(15)) - 8;
        context->Rip = reinterpret_cast<DWORD64>(&Recover);
#else
        context->Esp = ((context->Esp - 512) & ~DWORD(15)) - 4;
        context->Eip = reinterpret_cast<DWORD>(&Recover);
#endif
        // A plug-in that faulted with the direction flag set would leave the
        // program's string operations counting downwards.
        context->EFlags &= ~DWORD(0x400);
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    void Install()
    {
        g_slot = TlsAlloc();
    }

    // Puts the filter first in line again when the program or a library has
    // put one of its own in front since the last call; that one is then
    // asked about what the guard does not recover.
    void TakeTopLevel()
    {
        const LPTOP_LEVEL_EXCEPTION_FILTER before = SetUnhandledExceptionFilter(&Filter);
        if (before != &Filter)
            g_previous = before;
    }

    // Apart from RunGuarded so that its locals are never kept in registers
    // across the jump.
    [[gnu::noinline]] bool Enter(Guard& guard, void (*call)(void*), void* context)
    {
#ifndef _WIN64
        guard.handlers = ThreadBlock()->ExceptionList;
#endif
        if (__builtin_setjmp(guard.jump) != 0)
            return false;
        TlsSetValue(g_slot, &guard);
        call(context);
        return true;
    }

} // namespace

bool RunGuarded(void (*call)(void*), void* context, DWORD* code)
{
    std::call_once(g_installed, Install);
    if (g_slot == TLS_OUT_OF_INDEXES) {
        call(context); // no slot for the guard: the call runs as it is
        return true;
    }
    TakeTopLevel();
    Guard guard;
    guard.outer = CurrentGuard();
    // The outer guard comes back however the call ends, an exception included.
    struct Restore {
        Guard* outer;
        ~Restore() { TlsSetValue(g_slot, outer); }
    } restore { guard.outer };
    const bool returned = Enter(guard, call, context);
    if (code)
        *code = returned ? 0 : guard.code;
    return returned;
}

} // namespace spihost
