#pragma once

// Calls into a plug-in that may fault. A fault that nothing inside the
// call handles (an access violation, an illegal instruction, a division by
// zero, an exception thrown out of the plug-in) would end the program; in a
// guarded call it ends only the call. The plug-in's own handlers run first,
// so a plug-in that catches its own faults is not disturbed.
//
// How: the process's top-level exception filter, which Windows runs for an
// exception no frame handles, sends a thread that is inside a guarded call
// back to where the call began (a jump past the plug-in's frames; whatever
// the plug-in held is left as it was). Calls on other threads, and faults
// outside a guarded call, go on to the filter that was there before. A
// filter that the program installs later is put behind this one at the
// next guarded call.
// A stack overflow is not recovered: the thread has no stack left to run on.

#include <windows.h>

namespace spihost {

// Runs call(context); true when it returned, false when it faulted, with
// the exception's code in *code when given. Guarded calls may nest.
bool RunGuarded(void (*call)(void*), void* context, DWORD* code = nullptr);

template <typename Call> bool Guarded(Call&& call, DWORD* code = nullptr)
{
    return RunGuarded([](void* context) { (*static_cast<Call*>(context))(); }, &call, code);
}

} // namespace spihost
