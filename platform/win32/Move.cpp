#include "platform/Move.h"

#include "platform/DurableFile.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {

namespace {

    using detail::MoveStep;

    bool Injected(MoveStep step)
    {
        if (!detail::FailsAt(step))
            return false;
        ::SetLastError(step == MoveStep::RemoveSource ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT);
        return true;
    }

    DWORD AttributesOf(const std::wstring& path)
    {
        return ::GetFileAttributesW(path.c_str());
    }

    bool Exists(const std::wstring& path)
    {
        return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
    }

    MoveResult FromError(DWORD error, const std::wstring& from)
    {
        switch (error) {
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return MoveResult::TargetExists;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return MoveResult::AccessDenied;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return Exists(from) ? MoveResult::TargetFolderMissing : MoveResult::SourceMissing;
        default:
            return MoveResult::Failed;
        }
    }

    std::wstring FolderOfWide(const std::wstring& path)
    {
        const size_t separator = path.find_last_of(L"\\/");
        return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator + 1);
    }

    struct CopyState {
        const CopyProgress* progress;
        bool cancelled = false;
    };

    DWORD CALLBACK CopyStep(LARGE_INTEGER size, LARGE_INTEGER copied, LARGE_INTEGER, LARGE_INTEGER, DWORD,
        DWORD, HANDLE, HANDLE, LPVOID data)
    {
        auto* state = static_cast<CopyState*>(data);
        if (*state->progress
            && !(*state->progress)(static_cast<uint64_t>(copied.QuadPart), static_cast<uint64_t>(size.QuadPart))) {
            state->cancelled = true;
            return PROGRESS_CANCEL;
        }
        return PROGRESS_CONTINUE;
    }

    // Whether the copy is whole on its disk: flushed, and as long as the source.
    bool CopyIsWhole(const std::wstring& copy, const std::wstring& source)
    {
        const win32::Handle file(::CreateFileW(copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        WIN32_FILE_ATTRIBUTE_DATA copied {}, original {};
        return file.valid() && !Injected(MoveStep::Flush) && ::FlushFileBuffers(file.get())
            && ::GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &copied)
            && ::GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &original)
            && copied.nFileSizeHigh == original.nFileSizeHigh && copied.nFileSizeLow == original.nFileSizeLow;
    }

    // A file to another volume: copied (times and attributes kept) into a
    // temporary name in the target folder, flushed and checked, renamed to
    // the target name (which fails if that exists), and only then removed
    // at its source. Killed at any moment, the file is whole under one of
    // its names, never partial under the target name.
    MoveResult MoveAcross(const std::wstring& from, const std::wstring& to, const CopyProgress& progress)
    {
        const DWORD attributes = AttributesOf(from);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return MoveResult::CrossDeviceFolder;
        if (Exists(to))
            return MoveResult::TargetExists;
        if (!Exists(FolderOfWide(to)))
            return MoveResult::TargetFolderMissing;
        WIN32_FILE_ATTRIBUTE_DATA status {};
        ::GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &status);
        const uint64_t size = (static_cast<uint64_t>(status.nFileSizeHigh) << 32) | status.nFileSizeLow;
        if (progress && !progress(0, size))
            return MoveResult::Cancelled;
        if (Injected(MoveStep::CreateTemp))
            return MoveResult::Failed;
        const std::wstring temp = win32::UnusedNameBeside(to);
        CopyState state { &progress };
        BOOL cancel = FALSE;
        const bool copied = !Injected(MoveStep::Copy)
            && ::CopyFileExW(from.c_str(), temp.c_str(), CopyStep, &state, &cancel, COPY_FILE_FAIL_IF_EXISTS);
        const DWORD copyError = ::GetLastError();
        if (!copied || !CopyIsWhole(temp, from)) {
            ::DeleteFileW(temp.c_str());
            return state.cancelled ? MoveResult::Cancelled : copied ? MoveResult::Failed : FromError(copyError, from);
        }
        if (Injected(MoveStep::Link) || !::MoveFileExW(temp.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = ::GetLastError();
            ::DeleteFileW(temp.c_str());
            return FromError(error, from);
        }
        if (!Injected(MoveStep::RemoveSource) && ::DeleteFileW(from.c_str()))
            return MoveResult::Moved;
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return MoveResult::Moved;
        ::DeleteFileW(to.c_str());
        return FromError(error, from);
    }

    // A new name that differs from the old one only in letter case. Windows
    // would take it in one move; Wine answers yes and changes nothing. Two
    // moves, through a name that nothing else has, do it on both.
    MoveResult MoveCaseOnly(const std::wstring& from, const std::wstring& to)
    {
        if (!Exists(from))
            return MoveResult::SourceMissing;
        // On a folder that tells case apart, the other name may be another file.
        const auto source = IdentityOf(win32::Narrow(from));
        const auto target = IdentityOf(win32::Narrow(to));
        if (target && source && !(*target == *source))
            return MoveResult::TargetExists;
        const std::wstring temp = win32::UnusedNameBeside(from);
        if (!::MoveFileExW(from.c_str(), temp.c_str(), MOVEFILE_WRITE_THROUGH))
            return FromError(::GetLastError(), from);
        if (::MoveFileExW(temp.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
            return MoveResult::Moved;
        const DWORD error = ::GetLastError();
        ::MoveFileExW(temp.c_str(), from.c_str(), MOVEFILE_WRITE_THROUGH);
        return FromError(error, from);
    }

    bool DiffersInCaseOnly(const std::wstring& a, const std::wstring& b)
    {
        return a != b
            && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
            == CSTR_EQUAL;
    }

} // namespace

MoveResult MoveNoReplace(const std::string& from, const std::string& to)
{
    return MoveNoReplace(from, to, CopyProgress());
}

MoveResult MoveNoReplace(const std::string& from, const std::string& to, const CopyProgress& progress)
{
    const std::wstring source = win32::Wide(from), target = win32::Wide(to);
    if (DiffersInCaseOnly(source, target))
        return MoveCaseOnly(source, target);
    // Without MOVEFILE_REPLACE_EXISTING the move never replaces; without
    // MOVEFILE_COPY_ALLOWED it stays on one volume (the copy is ours).
    if (::MoveFileExW(source.c_str(), target.c_str(), 0))
        return MoveResult::Moved;
    const DWORD error = ::GetLastError();
    if (error == ERROR_NOT_SAME_DEVICE)
        return MoveAcross(source, target, progress);
    return FromError(error, source);
}

} // namespace platform
